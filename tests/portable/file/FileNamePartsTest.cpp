/*
 * Checks how a path is split into directory, file name, title and extension. The split depends on
 * the disk: a path that names an existing folder is all directory and has no other parts, while
 * any other path is split at its last backslash and its last dot. The first test therefore builds
 * real folders and files before it asks, and the second covers null and empty paths.
 */
#include <gtest/gtest.h>

#include "portable/file/FileNameParts.h"
#include "tests/support/TestSupport.h"

using vexa::test::TempDir;
using vexa::test::ToUtf8;
using vexa::test::WString;

namespace {

TEST(FileNameParts, SplitsPathsAndTreatsExistingFoldersAsFolders) {
  TempDir dir;
  // This folder must really exist, because without it "dir.d" would be split like a file with the
  // extension ".d".
  dir.MakeDir(W16("dir.d"));
  dir.WriteFile(W16("name"), "x");
  dir.WriteFile(W16("a.txt"), "x");
  dir.WriteFile(W16("archive.tar.gz"), "x");
  dir.WriteFile(W16(".profile"), "x");
  const WString root = dir.Path();
  // Title and extension together give the file name: "archive.tar.gz" splits at the last dot into
  // "archive.tar" and ".gz", and ".profile" has an empty title.
  const struct {
    const wchar16* relative;  // below the scratch folder; empty: the folder itself
    bool folder;
    WString directory;
    const char* fileName;
    const char* title;
    const char* extension;
  } cases[] = {
      {W16(""), true, root, "", "", ""},
      {W16("dir.d"), true, root + W16("\\dir.d"), "", "", ""},  // a dot in a folder name is no extension
      {W16("name"), false, root, "name", "name", ""},
      {W16("a.txt"), false, root, "a.txt", "a", ".txt"},
      {W16("archive.tar.gz"), false, root, "archive.tar.gz", "archive.tar", ".gz"},
      {W16(".profile"), false, root, ".profile", "", ".profile"},
      {W16("missing.b"), false, root, "missing.b", "missing", ".b"},     // split like a file
      {W16("dir.d\\b"), false, root + W16("\\dir.d"), "b", "b", ""},
  };
  for (const auto& c : cases) {
    // The scratch folder itself is used without Join, so that its path gets no trailing separator.
    const WString path = c.relative[0] == 0 ? root : dir.Join(c.relative);
    const std::string label = ToUtf8(c.relative);
    EXPECT_EQ(IsDirectoryPath(path.c_str()), c.folder) << label;
    EXPECT_EQ(ToUtf8(GetDirectoryPart(path.c_str()).GetString()), ToUtf8(c.directory)) << label;
    EXPECT_EQ(ToUtf8(GetFileNamePart(path.c_str()).GetString()), c.fileName) << label;
    EXPECT_EQ(ToUtf8(GetFileTitlePart(path.c_str()).GetString()), c.title) << label;
    EXPECT_EQ(ToUtf8(GetFileExtension(path.c_str()).GetString()), c.extension) << label;
  }
}

TEST(FileNameParts, NullAndEmptyPathsHaveNoParts) {
  // The cast gives both list elements the same pointer type, which a bare nullptr would not.
  for (const wchar16* path : {static_cast<const wchar16*>(nullptr), W16("")}) {
    EXPECT_FALSE(IsDirectoryPath(path));
    EXPECT_EQ(GetDirectoryPart(path).GetCharCount(), 0);
    EXPECT_EQ(GetFileNamePart(path).GetCharCount(), 0);
    EXPECT_EQ(GetFileTitlePart(path).GetCharCount(), 0);
    EXPECT_EQ(GetFileExtension(path).GetCharCount(), 0);
  }
}

}  // namespace
