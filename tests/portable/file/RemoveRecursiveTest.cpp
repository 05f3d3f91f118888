/*
 * Runs RemoveRecursive on real trees and checks that it returns true only when everything went,
 * and that one entry it cannot remove does not stop it from removing the rest. The last test adds
 * symbolic links made by a POSIX shell. Systems differ in whether they remove folder links, so a
 * probe finds out first and the expectations follow its answer.
 */
#include <gtest/gtest.h>

#include "platform/Win32.h"
#include "portable/file/PathQueries.h"
#include "tests/portable/file/PosixShell.h"

using vexa::test::TempDir;

namespace {

TEST(RemoveRecursive, RemovesAFileOrAWholeTree) {
  TempDir dir;
  dir.WriteFile(W16("single"), "x");
  dir.MakeDir(W16("tree\\deep\\deeper"));
  dir.MakeDir(W16("tree\\empty"));
  dir.WriteFile(W16("tree\\a.txt"), "a");
  dir.WriteFile(W16("tree\\deep\\deeper\\b.txt"), "b");
  // A name with a leading dot is an ordinary entry, unlike '.' and '..'; if it were skipped,
  // 'tree' could not be removed.
  dir.WriteFile(W16("tree\\.hidden"), "h");
  EXPECT_TRUE(RemoveRecursive(dir.Join(W16("single")).c_str()));
  EXPECT_FALSE(dir.Exists(W16("single")));
  EXPECT_TRUE(RemoveRecursive(dir.Join(W16("tree")).c_str()));
  EXPECT_FALSE(dir.Exists(W16("tree")));
}

TEST(RemoveRecursive, WhatCannotBeRemovedMakesItFalse) {
  TempDir dir;
  EXPECT_FALSE(RemoveRecursive(dir.Join(W16("missing")).c_str()));
  EXPECT_FALSE(RemoveRecursive(nullptr));
  EXPECT_FALSE(RemoveRecursive(W16("")));
  EXPECT_TRUE(dir.Exists(W16("")));
}

TEST(RemoveRecursive, ReadOnlyFileStaysWithItsFolderAndEverythingElseGoes) {
  TempDir dir;
  dir.MakeDir(W16("tree\\keep"));
  dir.MakeDir(W16("tree\\gone"));
  dir.WriteFile(W16("tree\\keep\\locked.txt"), "l");
  dir.WriteFile(W16("tree\\keep\\other.txt"), "o");
  dir.WriteFile(W16("tree\\gone\\g.txt"), "g");
  dir.WriteFile(W16("tree\\top.txt"), "t");
  // The locked file keeps 'keep' from being empty, and 'keep' in turn holds 'tree', so both
  // folders stay and the call returns false.
  ASSERT_TRUE(SetFileAttributesW(dir.Join(W16("tree\\keep\\locked.txt")).c_str(), FILE_ATTRIBUTE_READONLY));
  EXPECT_FALSE(RemoveRecursive(dir.Join(W16("tree")).c_str()));
  EXPECT_TRUE(dir.Exists(W16("tree\\keep\\locked.txt")));
  EXPECT_EQ(dir.ReadFile(W16("tree\\keep\\locked.txt")), "l");
  EXPECT_FALSE(dir.Exists(W16("tree\\keep\\other.txt")));
  EXPECT_FALSE(dir.Exists(W16("tree\\gone")));
  EXPECT_FALSE(dir.Exists(W16("tree\\top.txt")));
  // Makes the file deletable again before the scratch folder is cleaned up.
  SetFileAttributesW(dir.Join(W16("tree\\keep\\locked.txt")).c_str(), FILE_ATTRIBUTE_NORMAL);
}

// Whether the entry at path is a link, as the system reports it.
bool IsLinkOnDisk(const vexa::test::WString& path) {
  // The attributes are those of the link itself, so a dangling link counts too.
  // INVALID_FILE_ATTRIBUTES has all bits set and must be ruled out before the bit test.
  const DWORD attributes = GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
}

// Whether the system removes a folder link as the tree functions ask it to (some systems
// refuse; then the link must stay and count as a failure, its target untouched).
bool SystemRemovesFolderLinks(const TempDir& dir) {
  dir.MakeDir(W16("probe-target"));
  if (vexa::test::RunShellIn(dir, "ln -s probe-target probe-link") != 0) return false;
  // The two calls signal success in opposite ways: _wrmdir with 0, DeleteFileW with nonzero. The
  // second runs only if the first fails.
  const bool removed = _wrmdir(dir.Join(W16("probe-link")).c_str()) == 0 ||
                       DeleteFileW(dir.Join(W16("probe-link")).c_str());
  return removed && !IsLinkOnDisk(dir.Join(W16("probe-link"))) && dir.Exists(W16("probe-target"));
}

TEST(RemoveRecursive, FolderLinksGoAndTheirTargetsStay) {
  TempDir dir;
  const vexa::test::ShellCleanup cleanup(dir, vexa::test::kRemoveLinks);
  dir.MakeDir(W16("precious"));
  dir.MakeDir(W16("tree\\sub"));
  dir.WriteFile(W16("precious\\data.txt"), "keep me");
  dir.WriteFile(W16("tree\\own.txt"), "o");
  dir.WriteFile(W16("tree\\sub\\own.txt"), "o");
  // 'tree/link' leads out of the tree, 'tree/sub/up' leads back to 'tree' itself, so following it
  // would go round in circles, and 'alone' is a link passed as the starting path.
  ASSERT_EQ(vexa::test::RunShellIn(dir, "ln -s ../precious tree/link && ln -s .. tree/sub/up && "
                                        "ln -s precious alone"),
            0);
  const bool linksGo = SystemRemovesFolderLinks(dir);
  const bool removed = RemoveRecursive(dir.Join(W16("tree")).c_str());
  const bool aloneRemoved = RemoveRecursive(dir.Join(W16("alone")).c_str());
  EXPECT_EQ(dir.ReadFile(W16("precious\\data.txt")), "keep me");
  EXPECT_FALSE(dir.Exists(W16("tree\\own.txt")));
  EXPECT_FALSE(dir.Exists(W16("tree\\sub\\own.txt")));
  EXPECT_EQ(removed, linksGo);
  EXPECT_EQ(aloneRemoved, linksGo);
  std::error_code error;
  // 'tree' can go only if both links inside it went.
  EXPECT_EQ(std::filesystem::exists(dir.Native(W16("tree")), error), !linksGo);
  EXPECT_EQ(IsLinkOnDisk(dir.Join(W16("tree\\link"))), !linksGo);
  EXPECT_EQ(IsLinkOnDisk(dir.Join(W16("alone"))), !linksGo);
}

}  // namespace
