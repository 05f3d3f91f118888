// What only the native build can arrange: folders and files the caller may not read (the
// suite runs as root, so a child process drops to an unprivileged user), and a file that
// shrinks while it is read.
#include <gtest/gtest.h>

#if !defined(_WIN32)
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include "hdd/CHDDFileSystemVolume.h"
#include "tests/support/HostView.h"
#include "tests/support/TestSupport.h"

namespace vexa::test {
namespace {

// Runs check in a child process and returns its exit code (-1 when it did not exit).
template <class Check>
int InChildProcess(Check check) {
  const pid_t pid = fork();
  if (pid == 0) _exit(check());
  int status = 0;
  if (pid < 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

TEST(HarddiskPermissions, UnreadableFoldersListNothingAndUnreadableFilesDoNotOpen) {
  TempDir dir;
  dir.MakeDir(FromUtf8("locked"));
  dir.WriteFile(FromUtf8("locked/inside.txt"), "secret");
  dir.WriteFile(FromUtf8("private.txt"), "secret");
  ASSERT_EQ(chmod(dir.Native().c_str(), 0755), 0);
  ASSERT_EQ(chmod(dir.Native(FromUtf8("locked")).c_str(), 0), 0);
  ASSERT_EQ(chmod(dir.Native(FromUtf8("private.txt")).c_str(), 0), 0);
  // Exit codes: 0 as expected; 10 + n for the n-th deviation.
  const int result = InChildProcess([&dir]() -> int {
    if (setgid(65534) != 0 || setuid(65534) != 0) return 9;
    CHDDFileSystemVolume volume(dir.Path().c_str());
    IVexaFileSystemEntry* root = volume.GetRootEntry();
    if (root == nullptr) return 10;
    std::vector<std::string> names;
    EntryPtr locked, secret;
    IVexaFileSystemEntry* child = nullptr;
    if (root->GetFirstChild(&child) != StatusOk) return 11;
    while (child != nullptr) {
      const std::string name = ToUtf8(child->GetName());
      if (name == "locked") locked.reset(child->Clone());
      if (name == "private.txt") secret.reset(child->Clone());
      if (root->GetNextChild(&child) != StatusOk) return 12;
    }
    if (!locked || !secret) return 13;
    IVexaFileSystemEntry* inside = locked.get();
    if (locked->GetFirstChild(&inside) != StatusOk || inside != nullptr) return 14;
    IVexaFileSystemFileHandle* handle = nullptr;
    if (secret->OpenFile(&handle) != StatusFailed || handle != nullptr) return 15;
    if (secret->GetSize() != 6) return 16;
    CHDDFileSystemVolume lockedVolume(dir.Join(FromUtf8("locked")).c_str());
    if (lockedVolume.GetRootEntry() == nullptr) return 17;  // a folder, only unreadable
    return 0;
  });
  EXPECT_EQ(result, 0);
}

TEST(HarddiskShrinkingFile, ReadsEndWhereTheFileNowEnds) {
  TempDir dir;
  dir.WriteFile(FromUtf8("shrinks.bin"), std::string(100000, 'a'));
  CHDDFileSystemVolume volume(dir.Path().c_str());
  ASSERT_NE(volume.GetRootEntry(), nullptr);
  EntryPtr file = FindChild(volume.GetRootEntry(), "shrinks.bin");
  ASSERT_TRUE(file);
  IVexaFileSystemFileHandle* raw = nullptr;
  ASSERT_EQ(file->OpenFile(&raw), StatusOk);
  HandlePtr handle(raw);
  std::string buffer(60000, '\0');
  ASSERT_EQ(handle->Read(&buffer[0], 60000), 60000);
  std::filesystem::resize_file(dir.Native(FromUtf8("shrinks.bin")), 70000);
  EXPECT_EQ(handle->Read(&buffer[0], 60000), 10000);
  EXPECT_EQ(handle->GetLastErrorCode(), StatusOk);
  EXPECT_EQ(handle->Read(&buffer[0], 60000), 0);
  std::filesystem::resize_file(dir.Native(FromUtf8("shrinks.bin")), 1000);
  EXPECT_EQ(handle->Read(&buffer[0], 60000), 0);
  EXPECT_EQ(handle->GetLastErrorCode(), StatusOk);
  EXPECT_EQ(handle->Seek(0, 2), 1000);
  EXPECT_EQ(file->GetSize(), 100000u);  // the listed record, still within its interval
}

}  // namespace
}  // namespace vexa::test
#endif
