// Share modes of descriptors that cannot carry them: a file that its user may write but not
// read opens for writing all the same (native build only).
#if !defined(_WIN32)
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/posix/WorkingDirectory.h"
#include "tests/platform/PlatformTestSupport.h"
#include "tests/platform/RunAsNobody.h"

namespace vexa::test {
namespace {

// Opens path twice for writing without sharing, writes through both and closes them; the
// number of the step that failed, 0 for none.
int WriteThroughTwoHandles(const std::string& path) {
  const std::u16string name = vexa::posix::PosixPathToWin32(path);
  HANDLE first = CreateFileW(name.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                             FILE_ATTRIBUTE_NORMAL, nullptr);
  if (first == INVALID_HANDLE_VALUE) return 1;
  DWORD written = 0;
  if (!WriteFile(first, "ab", 2, &written, nullptr) || written != 2) return 2;
  // Without locks on the first there is nothing the second could be refused by.
  HANDLE second = CreateFileW(name.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
  if (second == INVALID_HANDLE_VALUE) return 3;
  if (!CloseHandle(second) || !CloseHandle(first)) return 4;
  return 0;
}

TEST(PosixShareMode, FileWritableButNotReadableOpensForWriting) {
  TempDir temp;
  temp.WriteFile(W16("drop"), "");
  const std::string path = (temp.Native() / "drop").string();
  ASSERT_EQ(chmod(path.c_str(), 0200), 0);
  if (geteuid() != 0) {
    EXPECT_EQ(WriteThroughTwoHandles(path), 0);
    return;
  }
  // Root may read anything: the case runs as the file's unprivileged owner in a child.
  ASSERT_EQ(chown(path.c_str(), kNobody, kNobody), 0);
  EXPECT_EQ(ExitCodeAsNobody([&] { return WriteThroughTwoHandles(path); }), 0)
      << "failed step (100: privileges not dropped)";
  struct stat info;
  ASSERT_EQ(stat(path.c_str(), &info), 0);
  EXPECT_EQ(info.st_size, 2);
}

}  // namespace
}  // namespace vexa::test
#endif
