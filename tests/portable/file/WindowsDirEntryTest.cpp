/*
 * Builds small folders on disk and checks which entries a CWindowsDirEntry listing reports and
 * what each record says. The constructor already moves to the first match; IsValid tells whether
 * there is a current record, GetInfo reads it and Next goes on, so a loop tests before it reads.
 * Where only the selection matters, the tests compare whole name lists from ListNames; where
 * sizes, times or the state at the end matter, they walk the listing themselves. Each test works
 * in a temporary folder of its own.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>
#include "platform/Win32.h"
#include "portable/SystemQueries.h"
#include "portable/file/CWindowsDirEntry.h"
#include "tests/portable/file/ListingHelpers.h"
#include "tests/portable/file/PosixShell.h"

using vexa::test::ListNames;
using vexa::test::TempDir;
using vexa::test::ToUtf8;
using Names = std::vector<std::string>;

namespace {

// The folder of the size and attribute cases: 'a.txt' of 10 bytes beside the folder 'Sub'.
void MakeFileBesideFolder(const TempDir& dir) {
  dir.WriteFile(W16("a.txt"), "0123456789");
  dir.MakeDir(W16("Sub"));
}

TEST(DirEntryListing, FolderWithOnlyDotEntriesHasNoEntry) {
  TempDir dir;
  CWindowsDirEntry listing(dir.Path().c_str(), W16("*"), 0, 0, 0);
  EXPECT_EQ(listing.IsValid(), 0);
  // The record carries its own valid flag, which must agree with IsValid on an empty listing.
  EXPECT_EQ(listing.GetInfo().m_valid, 0);
}

TEST(DirEntryListing, FileBesideFolderReportsSizesAndAttributes) {
  TempDir dir;
  MakeFileBesideFolder(dir);
  CWindowsDirEntry listing(dir.Path().c_str(), W16("*"), 0, 0, 0);
  int seen = 0;
  // Entries are told apart by name, since the order of a listing is not assumed.
  for (; listing.IsValid() != 0; listing.Next(), ++seen) {
    const CPortableFileInfo& info = listing.GetInfo();
    const std::string name = ToUtf8(info.m_name.GetString());
    EXPECT_EQ(info.m_valid, 1) << name;
    if (name == "a.txt") {
      EXPECT_EQ(info.m_size, 10u);
      EXPECT_EQ(info.m_attributes & FILE_ATTRIBUTE_DIRECTORY, 0u);
    } else {
      EXPECT_EQ(name, "Sub");
      // A folder has no byte count of its own, so its record carries this fixed value instead.
      EXPECT_EQ(info.m_size, PORTABLE_FOLDER_SIZE);
      EXPECT_NE(info.m_attributes & FILE_ATTRIBUTE_DIRECTORY, 0u);
    }
  }
  // Without this count the test would pass on a listing that is empty or leaves out an entry.
  EXPECT_EQ(seen, 2);
}

TEST(DirEntryListing, MasksSelectEntriesAndHiddenAndSystemEntriesAreListed) {
  TempDir dir;
  MakeFileBesideFolder(dir);
  dir.WriteFile(W16(".hidden"), "h");  // a dot name is hidden on POSIX disks
  dir.WriteFile(W16("system.txt"), "s");
  // Fatal, because the system cases below mean nothing if the attribute was not stored.
  ASSERT_TRUE(SetFileAttributesW(dir.Join(W16("system.txt")).c_str(), FILE_ATTRIBUTE_SYSTEM));
  // An entry needs the required bit and must have none of the excluded ones: .hidden has just one
  // of the two bits in the hidden-or-system case and is still dropped. The same bit in both masks
  // selects nothing. Expected names stand in byte order, capitals before small letters.
  const struct {
    uint32_t required;
    uint32_t excluded;
    Names expected;
  } cases[] = {
      {0, 0, {".hidden", "Sub", "a.txt", "system.txt"}},
      {FILE_ATTRIBUTE_DIRECTORY, 0, {"Sub"}},
      {0, FILE_ATTRIBUTE_DIRECTORY, {".hidden", "a.txt", "system.txt"}},
      {FILE_ATTRIBUTE_HIDDEN, 0, {".hidden"}},
      {0, FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM, {"Sub", "a.txt"}},
      {FILE_ATTRIBUTE_SYSTEM, FILE_ATTRIBUTE_DIRECTORY, {"system.txt"}},
      {FILE_ATTRIBUTE_DIRECTORY, FILE_ATTRIBUTE_DIRECTORY, {}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ListNames(dir.Path(), W16("*"), c.required, c.excluded, 0), c.expected)
        << "required " << c.required << " excluded " << c.excluded;
}

TEST(DirEntryListing, PatternsSelectNamesWithoutRegardToCaseAndKeepTheDisksForm) {
  TempDir dir;
  dir.WriteFile(W16("Report.TXT"), "r");
  dir.WriteFile(W16("notes.md"), "n");
  // The expected names keep the spelling on disk, not that of the pattern. The patterns "." and
  // ".." must give nothing, although every folder has such entries.
  const struct {
    const wchar16* pattern;
    Names expected;
  } cases[] = {
      {W16("report.txt"), {"Report.TXT"}},
      {W16("REPORT.TXT"), {"Report.TXT"}},
      {W16("*.txt"), {"Report.TXT"}},
      {W16("no?es.MD"), {"notes.md"}},
      {W16("*.none"), {}},
      {W16("."), {}},
      {W16(".."), {}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ListNames(dir.Path(), c.pattern, 0, 0, 0), c.expected) << ToUtf8(c.pattern);
}

TEST(DirEntryListing, FolderThatCannotBeListedHasNoEntry) {
  TempDir dir;
  dir.WriteFile(W16("file"), "x");
  const vexa::test::WString cases[] = {
      dir.Join(W16("missing")),
      dir.Join(W16("missing\\deeper")),
      dir.Join(W16("file")),  // a file is no folder
  };
  for (const auto& folder : cases) {
    CWindowsDirEntry listing(folder.c_str(), W16("*"), 0, 0, 0);
    EXPECT_EQ(listing.IsValid(), 0) << ToUtf8(folder);
    // The record must equal a newly made one, so a failed listing leaves no partly filled fields
    // behind.
    EXPECT_TRUE(listing.GetInfo() == CPortableFileInfo()) << ToUtf8(folder);
  }
}

TEST(DirEntryListing, EndOfListingKeepsTheLastRecordAndStays) {
  TempDir dir;
  dir.WriteFile(W16("only.txt"), "1234");
  CWindowsDirEntry listing(dir.Path().c_str(), W16("*"), 0, 0, 0);
  ASSERT_NE(listing.IsValid(), 0);
  // A copy, not a reference, because Next changes the listing's own record and the comparison
  // needs the old values.
  CPortableFileInfo last = listing.GetInfo();
  listing.Next();
  EXPECT_EQ(listing.IsValid(), 0);
  // The valid flag is the only field that may change at the end; a further Next must change
  // nothing at all.
  last.m_valid = 0;
  EXPECT_TRUE(listing.GetInfo() == last);
  listing.Next();
  EXPECT_EQ(listing.IsValid(), 0);
  EXPECT_TRUE(listing.GetInfo() == last);
}

TEST(DirEntryListing, TimesAreTheEntrysOwnInSeconds) {
  TempDir dir;
  dir.WriteFile(W16("stamped"), "x");
  // The two times differ, so a record that mixes up the write and access fields fails. The &&
  // makes the command fail if either touch does.
  ASSERT_EQ(vexa::test::RunShellIn(dir, "touch -m -d @1500000000 stamped && touch -a -d @1400000000 stamped"), 0);
  CWindowsDirEntry listing(dir.Path().c_str(), W16("stamped"), 0, 0, 0);
  ASSERT_NE(listing.IsValid(), 0);
  const CPortableFileInfo& info = listing.GetInfo();
  EXPECT_EQ(info.m_lastWriteTime.GetTime(), 1500000000);
  EXPECT_EQ(info.m_lastAccessTime.GetTime(), 1400000000);
  // The file system keeps a creation time: it is not replaced by the access time.
  EXPECT_NE(info.m_creationTime.GetTime(), info.m_lastAccessTime.GetTime());
}

// Names as the case option sees them; the option for all entries acts only on Latin code
// pages.
struct CaseCase {
  // The name on disk, also used as the search pattern, and the name expected on a Latin code page
  // when both options are set.
  const wchar16* disk;
  const char* fixedForAll;
};
// Only names wholly in capitals change: the first letter stays and the rest becomes small,
// extension included. Names with any small letter, or with no letters, stay as they are.
const CaseCase kCaseCases[] = {
    {W16("DOCS"), "Docs"},
    {W16("README.TXT"), "Readme.txt"},
    {W16("MixedCase.Txt"), "MixedCase.Txt"},
    {W16("lower.txt"), "lower.txt"},
    {W16("2024"), "2024"},
};

TEST(DirEntryListing, UppercaseFixNeedsMissingCreationTimeOrTheAllOption) {
  TempDir dir;
  // All files are made first, so each pattern has to pick its own entry from among the others.
  for (const auto& c : kCaseCases) dir.WriteFile(c.disk, "x");
  for (const auto& c : kCaseCases) {
    // These entries have creation times: bit 4 alone leaves them, bit 8 alone does nothing.
    for (uint32_t options : {DIRENTRY_FIX_UPPERCASE, DIRENTRY_FIX_UPPERCASE_ALL}) {
      CWindowsDirEntry listing(dir.Path().c_str(), c.disk, 0, 0, options);
      ASSERT_NE(listing.IsValid(), 0) << ToUtf8(c.disk);
      EXPECT_EQ(ToUtf8(listing.GetInfo().m_name.GetString()), ToUtf8(c.disk)) << options;
    }
    CWindowsDirEntry listing(dir.Path().c_str(), c.disk, 0, 0,
                             DIRENTRY_FIX_UPPERCASE | DIRENTRY_FIX_UPPERCASE_ALL);
    ASSERT_NE(listing.IsValid(), 0) << ToUtf8(c.disk);
    // The expectation follows the code page of the machine running the test, as the option for all
    // entries has no effect on non-Latin ones.
    EXPECT_EQ(ToUtf8(listing.GetInfo().m_name.GetString()), IsNonLatinCodePage() ? ToUtf8(c.disk) : c.fixedForAll);
  }
}

// Expects the unchanged name without asking for the code page, so it holds only where the system
// uses a non-Latin one.
TEST(LocaleRussianDirEntryListing, UppercaseFixForAllIsOffOnNonLatinSystems) {
  TempDir dir;
  dir.WriteFile(W16("DOCS"), "x");
  CWindowsDirEntry listing(dir.Path().c_str(), W16("DOCS"), 0, 0,
                           DIRENTRY_FIX_UPPERCASE | DIRENTRY_FIX_UPPERCASE_ALL);
  ASSERT_NE(listing.IsValid(), 0);
  EXPECT_EQ(ToUtf8(listing.GetInfo().m_name.GetString()), "DOCS");
}

// With the fallback allowed, a long name with spaces and a four-letter extension must still be
// reported itself, not as a short name.
TEST(DirEntryListing, ShortNameFallbackKeepsUsableLongNames) {
  TempDir dir;
  dir.WriteFile(W16("A Long Name With Spaces.text"), "x");
  EXPECT_EQ(ListNames(dir.Path(), W16("*"), 0, 0, DIRENTRY_SHORT_NAME_FALLBACK),
            Names({"A Long Name With Spaces.text"}));
}

}  // namespace
