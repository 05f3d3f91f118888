/*
 * Checks the path queries against real entries on disk: attributes, existence, information
 * records, times and listings, asked through a CPortableFile or through the free Find functions.
 * Each test builds its own DataFolder, and the names, sizes and kinds it expects come from that
 * fixture. Listings arrive as raw CDirEntry pointers, which Own takes over and DrainNames reads to
 * the end for comparison with a sorted list. One test moves the working directory of the whole
 * process and relies on WorkingDirectory to put it back.
 */
#include <gtest/gtest.h>

#include <memory>
#include "platform/Win32.h"
#include "portable/CPortableTime.h"
#include "portable/file/CPortableFile.h"
#include "portable/file/CPortableInvalidFile.h"
#include "portable/file/CWindowsDirEntry.h"
#include "portable/file/PathQueries.h"
#include "tests/portable/file/ListingHelpers.h"

using vexa::test::TempDir;
using vexa::test::ToUtf8;
using vexa::test::WString;
using Names = std::vector<std::string>;

namespace {

// A folder 'data' with 'Report.TXT' (6 bytes), 'notes.md' and the subfolder 'Sub'.
struct DataFolder {
  DataFolder() {
    // This call has to create 'data' as well as 'Sub', because the two files below are written
    // straight into 'data'.
    dir.MakeDir(W16("data\\Sub"));
    dir.WriteFile(W16("data\\Report.TXT"), "report");
    dir.WriteFile(W16("data\\notes.md"), "n");
  }
  WString Path(const wchar16* relative) const { return dir.Join(relative); }
  TempDir dir;
};

// Restores the working directory that a test changes.
class WorkingDirectory {
 public:
  // The directory is saved on construction, so the object must exist before the test changes it.
  WorkingDirectory() : m_saved(std::filesystem::current_path()) {}
  ~WorkingDirectory() { std::filesystem::current_path(m_saved); }

 private:
  std::filesystem::path m_saved;
};

// Takes ownership of a returned listing: it is deleted at the end of the scope or, for a
// temporary, at the end of the full expression.
std::unique_ptr<CDirEntry> Own(CDirEntry* listing) { return std::unique_ptr<CDirEntry>(listing); }

TEST(PathQueries, AttributesAndFolderTest) {
  DataFolder data;
  const struct {
    const wchar16* path;
    bool readable;
    bool folder;
  } cases[] = {
      {W16("data"), true, true},
      {W16("data\\Sub"), true, true},
      {W16("data\\Report.TXT"), true, false},
      {W16("data\\report.txt"), true, false},  // the system's names ignore case
      {W16("data\\missing"), false, false},
      {W16("missing\\Report.TXT"), false, false},
  };
  for (const auto& c : cases) {
    const CPortableFile facade(data.Path(c.path).c_str(), PFILE_MODE_READWRITE);
    // A marker value: a failed query must leave it as it is, which the else branch below checks.
    uint32_t attributes = 0xABCD;
    EXPECT_EQ(facade.GetAttributes(&attributes), c.readable) << ToUtf8(c.path);
    if (c.readable)
      EXPECT_EQ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0, c.folder) << ToUtf8(c.path);
    else
      EXPECT_EQ(attributes, 0xABCDu) << ToUtf8(c.path);
    EXPECT_EQ(facade.IsFolder(), c.folder) << ToUtf8(c.path);
    // Without a place for the result the answer is false, even for an entry that can be read.
    EXPECT_FALSE(facade.GetAttributes(nullptr)) << ToUtf8(c.path);
  }
}

// SetAttributes answers nonzero on success and 0 for a missing entry. Setting
// FILE_ATTRIBUTE_NORMAL afterwards must clear the read-only bit again, and each change is read
// back through the same object.
TEST(PathQueries, SetAttributesChangesTheEntry) {
  DataFolder data;
  const CPortableFile file(data.Path(W16("data\\notes.md")).c_str(), PFILE_MODE_READWRITE);
  EXPECT_NE(file.SetAttributes(FILE_ATTRIBUTE_READONLY), 0);
  uint32_t attributes = 0;
  ASSERT_TRUE(file.GetAttributes(&attributes));
  EXPECT_NE(attributes & FILE_ATTRIBUTE_READONLY, 0u);
  EXPECT_NE(file.SetAttributes(FILE_ATTRIBUTE_NORMAL), 0);
  ASSERT_TRUE(file.GetAttributes(&attributes));
  EXPECT_EQ(attributes & FILE_ATTRIBUTE_READONLY, 0u);
  const CPortableFile missing(data.Path(W16("data\\missing")).c_str(), PFILE_MODE_READWRITE);
  EXPECT_EQ(missing.SetAttributes(FILE_ATTRIBUTE_READONLY), 0);
}

// The last component may be a wildcard: 'data\*.md' exists because notes.md matches it, while
// 'data\*.none' matches nothing and does not.
TEST(PathQueries, ExistsAsksTheParentFolder) {
  DataFolder data;
  const struct {
    // Held by value, since Path returns a temporary string and a bare pointer into it would dangle
    // once the table is built.
    WString path;
    bool exists;
  } cases[] = {
      {data.Path(W16("data")), true},
      {data.Path(W16("data\\Sub")), true},
      {data.Path(W16("data\\REPORT.txt")), true},
      {data.Path(W16("data\\*.md")), true},
      {data.Path(W16("data\\*.none")), false},
      {data.Path(W16("data\\missing")), false},
      {data.Path(W16("missing\\Report.TXT")), false},
      {W16("C:\\"), true},  // a drive root exists without asking the disk
      {W16("Q:\\"), true},
      {W16("Q:\\nothing-here"), false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(CPortableFile(c.path.c_str(), PFILE_MODE_READWRITE).Exists(), c.exists) << ToUtf8(c.path);
  EXPECT_FALSE(CPortableInvalidFile().Exists());
}

TEST(PathQueries, InformationHoldsTheDisksNameAndFields) {
  DataFolder data;
  // Asked for in lower case on purpose: the record must carry the name as the disk spells it, not
  // as the caller did.
  const CPortableFile facade(data.Path(W16("data\\report.txt")).c_str(), PFILE_MODE_READWRITE);
  CPortableFileInfo info;
  ASSERT_TRUE(facade.GetInformation(info));
  EXPECT_EQ(ToUtf8(info.m_name.GetString()), "Report.TXT");
  EXPECT_EQ(info.m_size, 6u);
  EXPECT_EQ(info.m_valid, 1);
  EXPECT_EQ(info.m_attributes & FILE_ATTRIBUTE_DIRECTORY, 0u);
  // Each getter must give the same time as the matching field of the record.
  EXPECT_EQ(facade.GetCreationTime(), info.m_creationTime);
  EXPECT_EQ(facade.GetLastAccessTime(), info.m_lastAccessTime);
  EXPECT_EQ(facade.GetLastWriteTime(), info.m_lastWriteTime);
  EXPECT_GT(info.m_lastWriteTime.GetTime(), 1600000000);

  CPortableFileInfo folder;
  ASSERT_TRUE(CPortableFile(data.Path(W16("data\\Sub")).c_str(), PFILE_MODE_READWRITE).GetInformation(folder));
  // A folder has no byte count of its own, so its size field holds this constant.
  EXPECT_EQ(folder.m_size, PORTABLE_FOLDER_SIZE);
  EXPECT_NE(folder.m_attributes & FILE_ATTRIBUTE_DIRECTORY, 0u);
}

TEST(PathQueries, InformationThatCannotBeReadLeavesTheRecord) {
  DataFolder data;
  // Recognisable contents: every failing query starts from a copy, and comparing the whole record
  // afterwards shows whether any field was written.
  CPortableFileInfo untouched;
  untouched.m_name.Assign(W16("keep"));
  untouched.m_size = 42;
  const WString cases[] = {
      data.Path(W16("data\\missing")),
      data.Path(W16("missing\\Report.TXT")),
      W16("C:\\"),  // no folder lists a drive root
  };
  for (const auto& path : cases) {
    const CPortableFile facade(path.c_str(), PFILE_MODE_READWRITE);
    CPortableFileInfo info = untouched;
    EXPECT_FALSE(facade.GetInformation(info)) << ToUtf8(path);
    EXPECT_TRUE(info == untouched) << ToUtf8(path);
    // The time getters cannot report failure separately; an entry without information gives time
    // 0.
    EXPECT_EQ(facade.GetCreationTime().GetTime(), 0) << ToUtf8(path);
    EXPECT_EQ(facade.GetLastAccessTime().GetTime(), 0) << ToUtf8(path);
    EXPECT_EQ(facade.GetLastWriteTime().GetTime(), 0) << ToUtf8(path);
  }
  CPortableFileInfo info = untouched;
  EXPECT_FALSE(CPortableInvalidFile().GetInformation(info));
  EXPECT_TRUE(info == untouched);
}

// What stands before the last separator is the folder and the rest is the pattern: 'data\*.txt'
// searches 'data' for '*.txt' and finds Report.TXT, as matching ignores case. A forward slash
// separates too. A pattern without matches, a missing folder and a final '.' or '..' all give an
// empty listing, never a null pointer, so the result is dereferenced unchecked.
TEST(PathQueries, FindEntriesForPathSplitsFolderAndPattern) {
  DataFolder data;
  const struct {
    const wchar16* path;
    uint32_t required;
    uint32_t excluded;
    Names expected;
  } cases[] = {
      {W16("data\\*"), 0, 0, {"Report.TXT", "Sub", "notes.md"}},
      {W16("data\\*.txt"), 0, 0, {"Report.TXT"}},
      {W16("data/REPORT.TXT"), 0, 0, {"Report.TXT"}},
      {W16("data\\*"), FILE_ATTRIBUTE_DIRECTORY, 0, {"Sub"}},
      {W16("data\\*.none"), 0, 0, {}},
      {W16("missing\\*"), 0, 0, {}},
      {W16("data\\Sub\\."), 0, 0, {}},
      {W16("data\\Sub\\.."), 0, 0, {}},
  };
  for (const auto& c : cases) {
    auto listing = Own(FindEntriesForPath(data.Path(c.path).c_str(), c.required, c.excluded, 0));
    EXPECT_EQ(vexa::test::DrainNames(*listing), c.expected) << ToUtf8(c.path);
  }
  // The same pattern through both shortcuts splits the three entries into two files and one
  // folder, with no overlap.
  auto files = Own(FindFilesForPath(data.Path(W16("data\\*")).c_str(), 0));
  EXPECT_EQ(vexa::test::DrainNames(*files), Names({"Report.TXT", "notes.md"}));
  auto folders = Own(FindFoldersForPath(data.Path(W16("data\\*")).c_str(), 0));
  EXPECT_EQ(vexa::test::DrainNames(*folders), Names({"Sub"}));
  // The cast gives nullptr the same type as the literal, which the braced list needs to deduce its
  // element type.
  for (const wchar16* bad : {static_cast<const wchar16*>(nullptr), W16("")})
    EXPECT_EQ(Own(FindEntriesForPath(bad, 0, 0, 0))->IsValid(), 0);
}

TEST(PathQueries, SingleComponentPathsLookInTheWorkingDirectory) {
  DataFolder data;
  // Declared after data, so it is destroyed first: the process leaves 'data' before the scratch
  // folder is removed.
  WorkingDirectory restore;
  std::filesystem::current_path(data.dir.Native(W16("data")));
  // With no separator in the path there is no folder part, and the whole text serves as the
  // pattern.
  auto listing = Own(FindEntriesForPath(W16("report.txt"), 0, 0, 0));
  EXPECT_EQ(vexa::test::DrainNames(*listing), Names({"Report.TXT"}));
  // A facade on a relative path holds it under the working directory.
  const CPortableFile facade(W16("notes.md"), PFILE_MODE_READWRITE);
  CPortableFileInfo info;
  ASSERT_TRUE(facade.GetInformation(info));
  EXPECT_EQ(ToUtf8(info.m_name.GetString()), "notes.md");
}

TEST(PathQueries, ListingOfAFacadeUsesItsPathAsFolder) {
  DataFolder data;
  const CPortableFile facade(data.Path(W16("data\\")).c_str(), PFILE_MODE_READWRITE);
  // Here the facade's path is the folder and the pattern is passed separately; excluding the
  // directory attribute drops 'Sub'.
  auto listing = Own(facade.FindEntries(W16("*"), 0, FILE_ATTRIBUTE_DIRECTORY, 0));
  EXPECT_EQ(vexa::test::DrainNames(*listing), Names({"Report.TXT", "notes.md"}));
  // The invalid file names no folder and lists nothing.
  EXPECT_EQ(Own(CPortableInvalidFile().FindEntries(W16("*"), 0, 0, 0))->IsValid(), 0);
}

}  // namespace
