// GetTempPathW: the temporary-files folder from TMP, then TEMP, always with a backslash.
#include <gtest/gtest.h>
#include "platform/Win32.h"
#include "tests/platform/ScopedEnvironment.h"
#include "tests/support/TestSupport.h"

namespace {

using vexa::test::ScopedEnvironment;
using vexa::test::TempDir;
using vexa::test::ToUtf8;
using vexa::test::WString;

WString TempPath() {
  WCHAR buffer[1040];
  const DWORD length = GetTempPathW(1040, buffer);
  EXPECT_GT(length, 0u);
  EXPECT_LT(length, 1040u);
  return WString(buffer, length);
}

WString CurrentDirectory() {
  WCHAR buffer[1040];
  const DWORD length = GetCurrentDirectoryW(1040, buffer);
  return WString(buffer, length);
}

TEST(TempPath, TmpComesFirstThenTemp) {
  TempDir first, second;
  const std::string firstPath = ToUtf8(first.Path()), secondPath = ToUtf8(second.Path());
  {
    ScopedEnvironment tmp("TMP", firstPath.c_str());
    ScopedEnvironment temp("TEMP", secondPath.c_str());
    EXPECT_EQ(ToUtf8(TempPath()), firstPath + "\\");
  }
  ScopedEnvironment tmp("TMP", nullptr);
  ScopedEnvironment temp("TEMP", (secondPath + "\\").c_str());
  EXPECT_EQ(ToUtf8(TempPath()), secondPath + "\\");  // a trailing backslash is not doubled
}

TEST(TempPath, FolderIsMadeAbsoluteWithoutLookingAtTheDisk) {
  ScopedEnvironment tmp("TMP", "no-such-folder/sub");
  EXPECT_EQ(ToUtf8(TempPath()), ToUtf8(CurrentDirectory()) + "\\no-such-folder\\sub\\");
}

TEST(TempPath, SmallBufferGetsTheSizeItNeeds) {
  TempDir folder;
  ScopedEnvironment tmp("TMP", ToUtf8(folder.Path()).c_str());
  const DWORD length = static_cast<DWORD>(folder.Path().size() + 1);
  WCHAR buffer[1040];
  buffer[0] = W16('#');
  EXPECT_EQ(GetTempPathW(length, buffer), length + 1);  // the path, its backslash and the terminator
  EXPECT_EQ(buffer[0], 0);
  EXPECT_EQ(GetTempPathW(0, nullptr), length + 1);
  EXPECT_EQ(GetTempPathW(length + 1, buffer), length);
  EXPECT_EQ(WString(buffer), folder.Path() + W16("\\"));
}

// The caller's buffer holds nothing but the path: the rest after the terminator is cleared,
// and all of it when the path does not fit, but never beyond the first 32,767 characters
// (the longest path): what lies past them is left as it was.
TEST(TempPath, BufferIsClearedWhereThePathDoesNotReach) {
  constexpr DWORD kClearedAtMost = 32767;
  TempDir folder;
  ScopedEnvironment tmp("TMP", ToUtf8(folder.Path()).c_str());
  const DWORD needed = static_cast<DWORD>(folder.Path().size() + 2);  // with backslash and terminator
  for (DWORD size : {kClearedAtMost + 100, kClearedAtMost, needed + 40, needed, needed - 1, DWORD{1}}) {
    SCOPED_TRACE(size);
    WString buffer(size + 8, W16('#'));
    const DWORD length = GetTempPathW(size, &buffer[0]);
    const DWORD reached = size < kClearedAtMost ? size : kClearedAtMost;
    const size_t from = size >= needed ? length : 0;
    EXPECT_EQ(length, size >= needed ? needed - 1 : needed);
    EXPECT_EQ(buffer.substr(from, reached - from), WString(reached - from, W16('\0')));
    EXPECT_EQ(buffer.substr(reached), WString(size + 8 - reached, W16('#'))) << "wrote past the first 32,767";
  }
}

#if !defined(_WIN32)
TEST(TempPathNative, PosixFoldersReadAsDriveZ) {
  ScopedEnvironment temp("TEMP", nullptr);
  {
    ScopedEnvironment tmp("TMP", "/var/tmp");
    EXPECT_EQ(ToUtf8(TempPath()), "Z:\\var\\tmp\\");
  }
  ScopedEnvironment tmp("TMP", nullptr);
  {
    ScopedEnvironment tmpdir("TMPDIR", "/srv/scratch/");
    EXPECT_EQ(ToUtf8(TempPath()), "Z:\\srv\\scratch\\");
  }
  ScopedEnvironment tmpdir("TMPDIR", nullptr);
  EXPECT_EQ(ToUtf8(TempPath()), "Z:\\tmp\\");
}
#endif

}  // namespace
