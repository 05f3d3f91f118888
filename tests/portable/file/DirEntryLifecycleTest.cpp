/*
 * A directory listing makes the file object of its current entry only when asked, keeps it until
 * Next moves on, and falls back to a file with an empty path when there is no entry. The tests
 * follow that object through a full listing, an empty folder and a default-constructed enumerator.
 */
#include <gtest/gtest.h>

#include "portable/file/CPortableFile.h"
#include "portable/file/CWindowsDirEntry.h"
#include "tests/support/TestSupport.h"

using vexa::test::TempDir;
using vexa::test::ToUtf8;

namespace {

TEST(DirEntryLifecycle, EntryFileIsMadeOnRequestAndDroppedByNext) {
  TempDir dir;
  dir.WriteFile(W16("one"), "1");
  dir.WriteFile(W16("two"), "22");
  CWindowsDirEntry listing(dir.Path().c_str(), W16("*"), 0, 0, 0);
  int seen = 0;
  for (; listing.IsValid() != 0; listing.Next(), ++seen) {
    EXPECT_EQ(listing.GetEntryFile(), nullptr);
    // The first entry goes through GetFile and the second through CreateEntryFile, so both ways of
    // making the object are covered.
    CPortableFile* file = seen == 0 ? listing.GetFile() : listing.CreateEntryFile();
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(listing.GetEntryFile(), file);
    EXPECT_EQ(listing.GetFile(), file);
    EXPECT_EQ(ToUtf8(file->GetPath()), ToUtf8(dir.Join(listing.GetInfo().m_name.GetString())));
    EXPECT_EQ(file->GetLength(), listing.GetInfo().m_size);
  }
  EXPECT_EQ(seen, 2);
  EXPECT_EQ(listing.GetEntryFile(), nullptr);
}

TEST(DirEntryLifecycle, ExhaustedListingHandsOutOneInvalidFileAndKeepsIt) {
  TempDir dir;
  CWindowsDirEntry listing(dir.Path().c_str(), W16("*"), 0, 0, 0);
  ASSERT_EQ(listing.IsValid(), 0);
  EXPECT_EQ(listing.GetEntryFile(), nullptr);
  CPortableFile* invalid = listing.GetFile();
  ASSERT_NE(invalid, nullptr);
  EXPECT_EQ(ToUtf8(invalid->GetPath()), "");
  // Next past the end must not drop the invalid file, so the pointer handed out stays the same.
  listing.Next();
  EXPECT_EQ(listing.GetEntryFile(), invalid);
  EXPECT_EQ(listing.GetFile(), invalid);
}

TEST(DirEntryLifecycle, DefaultEnumeratorHasNoEntryButAnInvalidFile) {
  CWindowsDirEntry listing;
  EXPECT_EQ(listing.IsValid(), 0);
  EXPECT_TRUE(listing.GetInfo() == CPortableFileInfo());
  // Unlike the exhausted listing above, this one has its invalid file before GetFile is called.
  CPortableFile* invalid = listing.GetEntryFile();
  ASSERT_NE(invalid, nullptr);
  EXPECT_EQ(listing.GetFile(), invalid);
  EXPECT_EQ(ToUtf8(invalid->GetPath()), "");
  listing.Next();
  EXPECT_EQ(listing.GetEntryFile(), invalid);
}

}  // namespace
