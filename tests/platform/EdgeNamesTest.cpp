// Names at the edges: too long, empty, missing, ending in a separator, case-changed folders.
#include <gtest/gtest.h>

#include <functional>

#include "tests/platform/PlatformTestSupport.h"

namespace vexa::test {
namespace {

// Feeds awkward names to the file, search and current-directory calls and checks the exact error
// each one gives. Each test works in its own temporary folder and clears the last error before a
// call whose code it checks. The codes differ between calls for the same path, so they are
// compared per call.
TEST(EdgeNames, SearchesEndingInASeparatorFindNothing) {
  TempDir temp;
  WIN32_FIND_DATAW data;
  SetLastError(0);
  EXPECT_EQ(FindFirstFileW((temp.Path() + W16("\\")).c_str(), &data), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
  WCHAR buffer[8];
  EXPECT_EQ(GetFullPathNameW(W16(""), 8, buffer, nullptr), 0u);
}

// A name longer than a file system takes is "too long" (206), the code documented for it.
// Known difference: Wine reports the name as not found (2).
TEST(EdgeNames, OverlongNamesAreTooLong) {
  if (RunningOnWine()) GTEST_SKIP() << "Wine reports ERROR_FILE_NOT_FOUND";
  TempDir temp;
  const WString path = temp.Join(WString(300, W16('n')));
  SetLastError(0);
  // CREATE_ALWAYS would make the file if the name were accepted, so a missing file cannot be the
  // cause of the failure.
  ScopedHandle file(OpenFile(path, GENERIC_WRITE, 0, CREATE_ALWAYS));
  EXPECT_FALSE(file.Valid());
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILENAME_EXCED_RANGE));
  WIN32_FIND_DATAW data;
  SetLastError(0);
  EXPECT_EQ(FindFirstFileW(path.c_str(), &data), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILENAME_EXCED_RANGE));
}

TEST(EdgeNames, CurrentDirectoryKeepsTheSpellingItWasGiven) {
  TempDir temp;
  temp.MakeDir(W16("Mixed"));
  // The current directory belongs to the whole process, so it is saved here and put back before
  // the result is checked.
  WCHAR saved[1024] = {};
  GetCurrentDirectoryW(1024, saved);
  ASSERT_TRUE(SetCurrentDirectoryW(temp.Join(W16("MIXED")).c_str())) << GetLastError();
  WCHAR now[1024] = {};
  GetCurrentDirectoryW(1024, now);
  SetCurrentDirectoryW(saved);
  // The folder is "Mixed" on disk, but the answer repeats the "MIXED" that was passed in.
  EXPECT_EQ(ToUtf8(now), ToUtf8(temp.Join(W16("MIXED"))));
}

// A name ending in a separator can only be a folder.
TEST(EdgeNames, TrailingSeparatorNamesOnlyFolders) {
  TempDir temp;
  temp.WriteFile(W16("file"), "x");
  temp.MakeDir(W16("dir"));
  const WString file = temp.Join(W16("file\\"));
  const struct {
    const char* what;
    // Returns true when the operation succeeds, so every row must give false. The lambdas refer to
    // file and temp, which outlive the loop.
    std::function<bool()> call;
    DWORD error;
  } cases[] = {
      {"open a file", [&] { return ScopedHandle(OpenFile(file, GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING)).Valid(); },
       ERROR_INVALID_NAME},
      {"create a file", [&] { return ScopedHandle(OpenFile(temp.Join(W16("new\\")), GENERIC_WRITE, 0, CREATE_NEW)).Valid(); },
       ERROR_INVALID_NAME},
      {"attributes of a file", [&] { return GetFileAttributesW(file.c_str()) != INVALID_FILE_ATTRIBUTES; },
       ERROR_PATH_NOT_FOUND},
      {"delete a file", [&] { return DeleteFileW(file.c_str()) != FALSE; }, ERROR_INVALID_NAME},
      {"enter a file", [&] { return SetCurrentDirectoryW(file.c_str()) != FALSE; }, ERROR_INVALID_NAME},
  };
  for (const auto& c : cases) {
    SetLastError(0);
    EXPECT_FALSE(c.call()) << c.what;
    EXPECT_EQ(GetLastError(), c.error) << c.what;
  }
  // A refusal must also leave the disk alone: the file is still there and no "new" was made.
  EXPECT_TRUE(temp.Exists(W16("file")));
  EXPECT_FALSE(temp.Exists(W16("new")));
  EXPECT_EQ(GetFileAttributesW(temp.Join(W16("dir\\")).c_str()), FILE_ATTRIBUTE_DIRECTORY);
  errno = 0;
  // This call reports through errno rather than the last error, and a file in a folder's place
  // gives EINVAL.
  EXPECT_EQ(_wrmdir(temp.Join(W16("file")).c_str()), -1);
  EXPECT_EQ(errno, EINVAL);
}

}  // namespace
}  // namespace vexa::test
