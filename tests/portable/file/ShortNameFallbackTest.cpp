// The short-name option on a non-Latin system tests whether each folder is reached by its long
// name. That test must give its answer without touching the process's working directory,
// which the host's other threads resolve relative paths against.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <string>
#include <thread>
#include <vector>
#include "platform/Win32.h"
#include "portable/SystemQueries.h"
#include "portable/file/CWindowsDirEntry.h"
#include "tests/portable/file/ListingHelpers.h"

using vexa::test::FromUtf8;
using vexa::test::ListNames;
using vexa::test::TempDir;
using vexa::test::WString;

namespace {

WString CurrentDirectory() {
  WCHAR buffer[1040] = {};
  const DWORD length = GetCurrentDirectoryW(1040, buffer);
  return length > 0 && length < 1040 ? WString(buffer, length) : WString();
}

bool HasShortName(const WString& path) {
  WIN32_FIND_DATAW data;
  const HANDLE search = FindFirstFileW(path.c_str(), &data);
  if (search == INVALID_HANDLE_VALUE) return false;
  FindClose(search);
  return data.cAlternateFileName[0] != 0;
}

TEST(LocaleRussianShortNameFallback, FoldersKeepTheirLongNamesAndTheWorkingDirectoryStays) {
  ASSERT_TRUE(IsNonLatinCodePage());
  TempDir dir;
  std::vector<std::string> names;
  for (int i = 0; i < 40; ++i) {
    names.push_back("Folder with a long name " + std::to_string(i));
    dir.MakeDir(FromUtf8(names.back()));
  }
  std::sort(names.begin(), names.end());
  // Only names with a short name are tested; a system without short names has none.
  if (!HasShortName(dir.Join(FromUtf8(names[0])))) GTEST_SKIP() << "this system gives no short names";

  const WString before = CurrentDirectory();
  ASSERT_FALSE(before.empty());
  std::atomic<bool> listing{true};
  std::atomic<int> changes{0};
  std::thread watcher([&] {
    while (listing.load())
      if (CurrentDirectory() != before) ++changes;
  });
  for (int round = 0; round < 10; ++round)
    EXPECT_EQ(ListNames(dir.Path(), W16("*"), 0, 0, DIRENTRY_SHORT_NAME_FALLBACK), names) << round;
  listing = false;
  watcher.join();
  EXPECT_EQ(changes.load(), 0) << "the listing changed the working directory";
  EXPECT_EQ(CurrentDirectory(), before);
}

}  // namespace
