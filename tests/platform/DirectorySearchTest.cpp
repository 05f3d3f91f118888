// FindFirstFileW, FindNextFileW and FindClose.
#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <thread>

#include "tests/platform/PlatformTestSupport.h"

namespace vexa::test {
namespace {

// Runs searches over small temporary folders and compares what they report with what was put
// there. List does the work for nearly all tests: it walks one pattern to its end and returns the
// names, the data per name and the two error codes. The order vector shows sequence and repeats,
// while the map gives lookup by name. The last test drives the handle directly to check the calls
// at the end of a search.
struct Found {
  DWORD attributes;
  uint64_t size;
  WIN32_FIND_DATAW data;
};

// Every entry a search reports, by name, in the order reported; the search's first error.
struct Listing {
  // A name reported twice appears twice here but only once in entries.
  std::vector<std::string> order;
  std::map<std::string, Found> entries;
  // Stays 0 when the search opens; otherwise the listing is empty and this holds the reason.
  DWORD firstError = 0;
  // Set once FindNextFileW has returned false, so a complete walk leaves ERROR_NO_MORE_FILES here.
  DWORD endError = 0;
};

Listing List(const WString& pattern) {
  Listing listing;
  WIN32_FIND_DATAW data;
  // Clears any older code, so that firstError can only come from this search.
  SetLastError(0);
  HANDLE search = FindFirstFileW(pattern.c_str(), &data);
  if (search == INVALID_HANDLE_VALUE) {
    listing.firstError = GetLastError();
    return listing;
  }
  // FindFirstFileW has already filled data with the first entry, so the body must run before the
  // first FindNextFileW.
  do {
    const std::string name = ToUtf8(data.cFileName);
    listing.order.push_back(name);
    // The high half is widened before the shift, since shifting a 32-bit value by 32 is undefined.
    listing.entries[name] = {data.dwFileAttributes,
                             (uint64_t(data.nFileSizeHigh) << 32) | data.nFileSizeLow, data};
  } while (FindNextFileW(search, &data));
  // Read before FindClose, which could replace the code.
  listing.endError = GetLastError();
  EXPECT_TRUE(FindClose(search));
  return listing;
}

uint64_t Ticks(const FILETIME& time) { return (uint64_t(time.dwHighDateTime) << 32) | time.dwLowDateTime; }

TEST(DirectorySearch, FolderListingReportsDotsFirstThenEveryEntry) {
  TempDir temp;
  temp.WriteFile(W16("a.txt"), "0123456789");
  temp.WriteFile(W16(".hidden"), "");
  temp.MakeDir(W16("Sub"));
  const Listing listing = List(temp.Join(W16("*")));
  ASSERT_EQ(listing.firstError, 0u);
  EXPECT_EQ(listing.endError, static_cast<DWORD>(ERROR_NO_MORE_FILES));
  // Three entries made plus the two dots. The count is taken from order so that a repeated entry
  // would show.
  ASSERT_EQ(listing.order.size(), 5u);
  EXPECT_EQ(listing.order[0], ".");
  EXPECT_EQ(listing.order[1], "..");
  for (const char* name : {"a.txt", ".hidden", "Sub"}) EXPECT_EQ(listing.entries.count(name), 1u) << name;
  const Found& file = listing.entries.at("a.txt");
  EXPECT_EQ(file.attributes, FILE_ATTRIBUTE_ARCHIVE);
  EXPECT_EQ(file.size, 10u);
  EXPECT_EQ(file.data.cAlternateFileName[0], 0);
  EXPECT_EQ(listing.entries.at("Sub").attributes, FILE_ATTRIBUTE_DIRECTORY);
  EXPECT_EQ(listing.entries.at(".hidden").attributes, FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_HIDDEN);
  EXPECT_EQ(listing.entries.at(".").attributes & FILE_ATTRIBUTE_DIRECTORY, FILE_ATTRIBUTE_DIRECTORY);
  // The write time is the file's modification time (FILETIME ticks of 100 ns since 1601).
  const auto modified = std::filesystem::last_write_time(temp.Native(W16("a.txt")));
  // The file clock's epoch is not fixed by the standard, so the time is taken relative to that
  // clock's now and added to the system clock's now, giving seconds since 1970.
  const auto sinceUnix = std::chrono::duration_cast<std::chrono::seconds>(
      modified.time_since_epoch() - std::filesystem::file_time_type::clock::now().time_since_epoch() +
      std::chrono::system_clock::now().time_since_epoch());
  // 11644473600 is the number of seconds from 1601 to 1970, and a second has 10000000 ticks.
  const int64_t expected = (sinceUnix.count() + 11644473600LL) * 10000000LL;
  // The tolerance of 2e7 ticks is two seconds; it covers the cut to whole seconds and the gap
  // between the two clock readings.
  EXPECT_NEAR(static_cast<double>(Ticks(file.data.ftLastWriteTime)), static_cast<double>(expected), 2e7);
  EXPECT_NE(Ticks(file.data.ftLastAccessTime), 0u);
}

// "." is the folder itself and ".." the one that holds it: each reports the times of its own
// entry as a search of its parent finds it.
TEST(DirectorySearch, DotEntriesReportTheFolderAndItsParent) {
  TempDir temp;
  temp.MakeDir(W16("outer\\inner"));
  // A file made later moves the inner folder's write time past the outer one's (file systems
  // keep times at a granularity of a few milliseconds).
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  temp.WriteFile(W16("outer\\inner\\later"), "x");
  const Listing listing = List(temp.Join(W16("outer\\inner\\*")));
  ASSERT_EQ(listing.firstError, 0u);
  const struct {
    const char* entry;
    const wchar16* itself;
  } cases[] = {{".", W16("outer\\inner")}, {"..", W16("outer")}};
  for (const auto& c : cases) {
    // Without a wildcard the pattern names the folder itself, so this search gives its one entry
    // rather than its contents.
    const Listing own = List(temp.Join(c.itself));
    ASSERT_EQ(own.order.size(), 1u) << c.entry;
    const Found& found = own.entries.begin()->second;
    ASSERT_EQ(listing.entries.count(c.entry), 1u) << c.entry;
    const Found& dot = listing.entries.at(c.entry);
    EXPECT_EQ(dot.attributes, found.attributes) << c.entry;
    EXPECT_EQ(Ticks(dot.data.ftLastWriteTime), Ticks(found.data.ftLastWriteTime)) << c.entry;
    EXPECT_EQ(Ticks(dot.data.ftCreationTime), Ticks(found.data.ftCreationTime)) << c.entry;
  }
  // If both folders had the same write time, the loop above could not notice "." and ".." being
  // swapped.
  EXPECT_NE(Ticks(listing.entries.at(".").data.ftLastWriteTime),
            Ticks(listing.entries.at("..").data.ftLastWriteTime));
}

TEST(DirectorySearch, PatternsMatchWithoutRegardToCase) {
  TempDir temp;
  for (const char* name : {"a.txt", "B.TXT", "abc.bin", "readme"}) temp.WriteFile(FromUtf8(name), "x");
  // "*.*" also takes "readme", which has no dot, and the two dot entries. "?" stands for one
  // character, so "?.txt" leaves out nothing but longer names and other extensions.
  const struct {
    const char* pattern;
    std::vector<std::string> names;  // sorted
  } cases[] = {
      {"*.TXT", {"B.TXT", "a.txt"}},
      {"?.txt", {"B.TXT", "a.txt"}},
      {"A*", {"a.txt", "abc.bin"}},
      {"*e*", {"readme"}},
      {"a?c.*", {"abc.bin"}},
      {"*.*", {".", "..", "B.TXT", "a.txt", "abc.bin", "readme"}},
  };
  for (const auto& c : cases) {
    const Listing listing = List(temp.Join(FromUtf8(c.pattern)));
    std::vector<std::string> names;
    // The map yields names in byte order, capitals before small letters, whatever order the search
    // used. The expected lists must be sorted the same way.
    for (const auto& entry : listing.entries) names.push_back(entry.first);
    EXPECT_EQ(names, c.names) << c.pattern;
  }
}

TEST(DirectorySearch, NameWithoutWildcardsFindsTheOneEntryAsTheDiskSpellsIt) {
  TempDir temp;
  temp.WriteFile(W16("Report.TXT"), "12345");
  const Listing listing = List(temp.Join(W16("report.txt")));
  ASSERT_EQ(listing.order, std::vector<std::string>{"Report.TXT"});
  EXPECT_EQ(listing.entries.at("Report.TXT").size, 5u);
  EXPECT_EQ(listing.endError, static_cast<DWORD>(ERROR_NO_MORE_FILES));
  // A trailing "." or ".." folds away: the entry found is the folder the path names.
  temp.MakeDir(W16("Inner"));
  const Listing dot = List(temp.Join(W16("inner\\.")));
  EXPECT_EQ(dot.order, std::vector<std::string>{"Inner"});
  // The folder x does not exist, so "x\.." has to be folded in the text of the path, without
  // looking x up.
  const Listing dots = List(temp.Join(W16("Inner\\x\\..")));
  EXPECT_EQ(dots.order, std::vector<std::string>{"Inner"});
}

TEST(DirectorySearch, FailedSearchesTellWhy) {
  TempDir temp;
  temp.WriteFile(W16("file"), "x");
  temp.MakeDir(W16("empty"));
  // The code depends on which part fails: a last name or pattern without a match is "file not
  // found", a missing folder before it "path not found", and a file in a folder's place "invalid
  // name".
  const struct {
    const char* what;
    WString pattern;
    DWORD error;
  } cases[] = {
      {"no match", temp.Join(W16("*.none")), ERROR_FILE_NOT_FOUND},
      {"missing name", temp.Join(W16("missing")), ERROR_FILE_NOT_FOUND},
      {"missing folder", temp.Join(W16("missing\\*")), ERROR_PATH_NOT_FOUND},
      {"file used as a folder", temp.Join(W16("file\\*")), ERROR_INVALID_NAME},
      {"no match in an empty folder", temp.Join(W16("empty\\x*")), ERROR_FILE_NOT_FOUND},
  };
  for (const auto& c : cases) EXPECT_EQ(List(c.pattern).firstError, c.error) << c.what;
  // "*" matches the two dots, so even an empty folder gives a successful search.
  const Listing empty = List(temp.Join(W16("empty\\*")));
  EXPECT_EQ(empty.order, (std::vector<std::string>{".", ".."}));
}

TEST(DirectorySearch, SearchHandlesAreCheckedAndClosedOnce) {
  TempDir temp;
  temp.WriteFile(W16("f"), "x");
  WIN32_FIND_DATAW data;
  HANDLE search = FindFirstFileW(temp.Join(W16("f")).c_str(), &data);
  ASSERT_NE(search, INVALID_HANDLE_VALUE);
  SetLastError(0);
  // The pattern has one match, already delivered by FindFirstFileW. Reaching the end does not
  // close the handle, so FindClose must still succeed.
  EXPECT_FALSE(FindNextFileW(search, &data));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NO_MORE_FILES));
  EXPECT_TRUE(FindClose(search));
  SetLastError(0);
  EXPECT_FALSE(FindClose(INVALID_HANDLE_VALUE));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
}

}  // namespace
}  // namespace vexa::test
