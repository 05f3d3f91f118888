/*
 * Runs one disabled test in a child process to keep a file open, and steers it from the calling
 * test through marker files. HoldFile passes the path in an environment variable and returns once
 * the ".ready" file exists, so the file is already open by then; ReleaseFile must come after it.
 */
#include "tests/hdd/FileHolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include "platform/Win32.h"

namespace vexa::test {
namespace {

const char kHoldVariable[] = "VEXA_HOLD_FILE";

// Not a test of its own: the body of the second process.
TEST(DISABLED_FileHolder, HoldsTheNamedFileOpenForWriting) {
  const char* path = std::getenv(kHoldVariable);
  ASSERT_NE(path, nullptr);
  const WString file = FromUtf8(path);
  HANDLE writer = CreateFileW(file.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(writer, INVALID_HANDLE_VALUE);
  std::ofstream(NativePath(file + W16(".ready"))) << "ready";
  EXPECT_TRUE(WaitForFile(NativePath(file + W16(".release")).u8string(), 60000));
  CloseHandle(writer);
}

}  // namespace

std::unique_ptr<ChildProcess> HoldFile(const WString& file) {
  auto holder = std::make_unique<ChildProcess>("DISABLED_FileHolder.*", kHoldVariable, ToUtf8(file));
  EXPECT_TRUE(holder->Started());
  // EXPECT_TRUE records a failure but does not leave the function, and ASSERT_TRUE cannot be used
  // where a value is returned, hence the separate check.
  if (!holder->Started()) return nullptr;
  const bool ready = WaitForFile(NativePath(file + W16(".ready")).u8string(), 60000);
  EXPECT_TRUE(ready) << "the holder did not open " << ToUtf8(file);
  if (!ready) return nullptr;
  return holder;
}

int ReleaseFile(const WString& file, ChildProcess& holder) {
  std::ofstream(NativePath(file + W16(".release"))) << "";
  return holder.Wait();
}

}  // namespace vexa::test
