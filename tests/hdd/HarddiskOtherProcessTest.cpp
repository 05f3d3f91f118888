// A file that another process holds open for writing cannot be opened for reading: the
// handle refuses writers, and an existing writer refuses it.
#include <gtest/gtest.h>

#include <memory>
#include "hdd/CHDDFileSystemVolume.h"
#include "tests/hdd/FileHolder.h"
#include "tests/support/HostView.h"
#include "tests/support/TestSupport.h"

namespace vexa::test {
namespace {

TEST(HarddiskOtherProcess, AFileHeldOpenForWritingDoesNotOpen) {
  TempDir dir;
  dir.WriteFile(FromUtf8("held.txt"), "held");
  CHDDFileSystemVolume volume(dir.Path().c_str());
  ASSERT_NE(volume.GetRootEntry(), nullptr);
  EntryPtr file = FindChild(volume.GetRootEntry(), "held.txt");
  ASSERT_TRUE(file);

  const WString held = dir.Join(FromUtf8("held.txt"));
  const std::unique_ptr<ChildProcess> holder = HoldFile(held);
  ASSERT_TRUE(holder);
  IVexaFileSystemFileHandle* handle = reinterpret_cast<IVexaFileSystemFileHandle*>(&dir);
  EXPECT_EQ(file->OpenFile(&handle), StatusFailed);
  EXPECT_EQ(handle, nullptr);
  EXPECT_EQ(ReleaseFile(held, *holder), 0);

  ASSERT_EQ(file->OpenFile(&handle), StatusOk);
  HandlePtr owner(handle);
  EXPECT_EQ(ReadAll(handle, 16), "held");
}

}  // namespace
}  // namespace vexa::test
