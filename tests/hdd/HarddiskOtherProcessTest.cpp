// A file that another process holds open for writing cannot be opened for reading: the
// handle refuses writers, and an existing writer refuses it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include "hdd/CHDDFileSystemVolume.h"
#include "platform/Win32.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/HostView.h"
#include "tests/support/TestSupport.h"

namespace vexa::test {
namespace {

const char kHoldVariable[] = "VEXA_HOLD_FILE";

// Not a test of its own: the second process of the test below. It opens the file named in
// the environment for writing, says so with a ".ready" file, and holds it until a
// ".release" file appears.
TEST(DISABLED_FileHolder, HoldsTheNamedFileOpenForWriting) {
  const char* path = std::getenv(kHoldVariable);
  ASSERT_NE(path, nullptr);
  const WString file = FromUtf8(path);
  HANDLE writer = CreateFileW(file.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                              nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(writer, INVALID_HANDLE_VALUE);
  std::ofstream(NativePath(file + W16(".ready"))) << "ready";
  EXPECT_TRUE(WaitForFile(NativePath(file + W16(".release")).u8string(), 60000));
  CloseHandle(writer);
}

TEST(HarddiskOtherProcess, AFileHeldOpenForWritingDoesNotOpen) {
  TempDir dir;
  dir.WriteFile(FromUtf8("held.txt"), "held");
  CHDDFileSystemVolume volume(dir.Path().c_str());
  ASSERT_NE(volume.GetRootEntry(), nullptr);
  EntryPtr file = FindChild(volume.GetRootEntry(), "held.txt");
  ASSERT_TRUE(file);

  const WString held = dir.Join(FromUtf8("held.txt"));
  ChildProcess holder("DISABLED_FileHolder.*", kHoldVariable, ToUtf8(held));
  ASSERT_TRUE(holder.Started());
  ASSERT_TRUE(WaitForFile(dir.Native(FromUtf8("held.txt.ready")).u8string(), 60000));
  IVexaFileSystemFileHandle* handle = reinterpret_cast<IVexaFileSystemFileHandle*>(&dir);
  EXPECT_EQ(file->OpenFile(&handle), StatusFailed);
  EXPECT_EQ(handle, nullptr);
  dir.WriteFile(FromUtf8("held.txt.release"), "");
  EXPECT_EQ(holder.Wait(), 0);

  ASSERT_EQ(file->OpenFile(&handle), StatusOk);
  HandlePtr owner(handle);
  EXPECT_EQ(ReadAll(handle, 16), "held");
}

}  // namespace
}  // namespace vexa::test
