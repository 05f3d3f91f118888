/*
 * Directory listings, the file facade and the path queries meet folders that change under them and
 * paths that cannot exist. In the first two tests MakeFiles fills a folder, a listing is opened on
 * it, and only then does a shell command remove or close the folder. DrainAfterFirst walks what
 * the listing still yields. The last test passes impossible paths to the same calls, which must
 * answer with an invalid listing, false or a size of zero.
 */
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include "portable/file/CPortableFile.h"
#include "portable/file/CWindowsDirEntry.h"
#include "portable/file/PathQueries.h"
#include "tests/portable/file/ListingHelpers.h"
#include "tests/portable/file/PosixShell.h"

using vexa::test::TempDir;
using vexa::test::ToUtf8;
using vexa::test::WString;

namespace {

constexpr int kFiles = 40;

// The files are f0 to f39, two bytes each; DrainAfterFirst relies on that length and on the
// returned names.
std::set<std::string> MakeFiles(const TempDir& dir, const wchar16* folder) {
  std::set<std::string> names;
  dir.MakeDir(folder);
  for (int i = 0; i < kFiles; ++i) {
    const std::string name = "f" + std::to_string(i);
    dir.WriteFile(WString(folder) + W16("\\") + vexa::test::FromUtf8(name), "xy");
    names.insert(name);
  }
  return names;
}

// Lists what is left after the first entry; every entry reported is one that was there, and
// its file object answers without crashing. Returns the number of entries reported.
int DrainAfterFirst(CDirEntry& listing, const std::set<std::string>& names) {
  int reported = 0;
  // The bound keeps a listing that never ends from hanging the test: at 40 the loop still runs
  // once more, so 41 comes back and breaks the callers' limit of kFiles.
  for (; listing.IsValid() != 0 && reported <= kFiles; listing.Next(), ++reported) {
    EXPECT_EQ(names.count(ToUtf8(listing.GetInfo().m_name.GetString())), 1u);
    const uint64_t length = listing.GetFile()->GetLength();
    EXPECT_TRUE(length == 2 || length == PORTABLE_FOLDER_SIZE) << length;
  }
  EXPECT_EQ(listing.IsValid(), 0);
  return reported;
}

TEST(DirEntryBadInput, FolderVanishingDuringAListingEndsItQuietly) {
  TempDir dir;
  const std::set<std::string> names = MakeFiles(dir, W16("doomed"));
  const WString folder = dir.Join(W16("doomed"));
  CWindowsDirEntry listing(folder.c_str(), W16("*"), 0, 0, 0);
  ASSERT_NE(listing.IsValid(), 0);
  // Removed by another process, as a search handle keeps a folder from the system's own removal.
  ASSERT_EQ(vexa::test::RunShellIn(dir, "rm -rf doomed"), 0);
  EXPECT_LE(DrainAfterFirst(listing, names), kFiles);
  EXPECT_FALSE(CPortableFile(folder.c_str(), PFILE_MODE_READWRITE).Exists());
  EXPECT_EQ(GetTotalSize(folder.c_str(), W16("*"), 0, 0, 0), 0u);
  EXPECT_FALSE(RemoveRecursive(folder.c_str()));
}

TEST(DirEntryBadInput, FolderLosingItsPermissionsDuringAListing) {
  TempDir dir;
  const std::set<std::string> names = MakeFiles(dir, W16("closed"));
  const WString folder = dir.Join(W16("closed"));
  CWindowsDirEntry listing(folder.c_str(), W16("*"), 0, 0, 0);
  ASSERT_NE(listing.IsValid(), 0);
  ASSERT_EQ(vexa::test::RunShellIn(dir, "chmod 000 closed"), 0);
  EXPECT_LE(DrainAfterFirst(listing, names), kFiles);
  std::error_code error;
  // Root ignores permission bits, so a plain directory open shows whether the refusal can be
  // expected at all. The error_code form keeps a refusal from throwing.
  std::filesystem::directory_iterator probe(dir.Native(W16("closed")), error);
  const bool stillReadable = !error;
  if (!stillReadable) {
    EXPECT_EQ(CWindowsDirEntry(folder.c_str(), W16("*"), 0, 0, 0).IsValid(), 0);
    EXPECT_EQ(GetTotalSize(folder.c_str(), W16("*"), 0, 0, 0), 0u);
    EXPECT_FALSE(RemoveRecursive(folder.c_str()));
  }
  ASSERT_EQ(vexa::test::RunShellIn(dir, "chmod 755 closed"), 0);
  // Listing works again only once the permissions are back. The full count also shows that a
  // refused RemoveRecursive deleted none of the files.
  EXPECT_EQ(vexa::test::ListNames(folder, W16("*"), 0, 0, 0).size(), names.size());
  if (stillReadable) GTEST_SKIP() << "permissions do not bind this user (root): the refused listing is not seen";
}

TEST(DirEntryBadInput, ImpossiblePathsFindNothing) {
  TempDir dir;
  dir.WriteFile(W16("present"), "x");
  const WString cases[] = {
      dir.Join(WString(2000, 'n')),                    // longer than any path the system takes
      dir.Join(WString(300, 'n')),                     // a component longer than any name
      dir.Join(W16("bad\xD800name")),                  // a lone surrogate
      dir.Join(W16("present\\child")),                 // a file as folder
      dir.Join(W16("pre\x0001sent")),                  // a control character
  };
  for (const auto& path : cases) {
    // The longest path has over 2000 characters, so the label is cut to 80 bytes.
    const std::string label = ToUtf8(path).substr(0, 80);
    EXPECT_EQ(std::unique_ptr<CDirEntry>(FindEntriesForPath(path.c_str(), 0, 0, 0))->IsValid(), 0) << label;
    const CPortableFile facade(path.c_str(), PFILE_MODE_READWRITE);
    EXPECT_FALSE(facade.Exists()) << label;
    EXPECT_FALSE(facade.IsFolder()) << label;
    CPortableFileInfo info;
    EXPECT_FALSE(facade.GetInformation(info)) << label;
    EXPECT_EQ(GetTotalSize(path.c_str(), W16("*"), 0, 0, 0), 0u) << label;
    EXPECT_FALSE(RemoveRecursive(path.c_str())) << label;
  }
  // The path through present as a folder was also given to RemoveRecursive, which must not take
  // the file itself.
  EXPECT_TRUE(dir.Exists(W16("present")));
}

}  // namespace
