#include <gtest/gtest.h>

#include "platform/Win32.h"
#include "portable/file/PathQueries.h"
#include "tests/portable/file/PosixShell.h"

using vexa::test::TempDir;

namespace {

// Files of 5 and 7 bytes and a subfolder holding a file of 3 bytes.
void MakeFifteenBytes(const TempDir& dir) {
  dir.WriteFile(W16("five.txt"), "12345");
  dir.WriteFile(W16("seven.bin"), "1234567");
  dir.MakeDir(W16("sub"));
  dir.WriteFile(W16("sub\\three.txt"), "123");
}

TEST(TotalSize, SumsSelectedEntriesOfTheWholeTree) {
  TempDir dir;
  MakeFifteenBytes(dir);
  dir.MakeDir(W16("sub\\empty"));
  const struct {
    const wchar16* pattern;
    uint32_t required;
    uint32_t excluded;
    uint64_t expected;
  } cases[] = {
      {W16("*"), 0, FILE_ATTRIBUTE_DIRECTORY, 15},
      {W16("*.txt"), 0, FILE_ATTRIBUTE_DIRECTORY, 8},  // subfolders are descended whatever the pattern
      {W16("*.none"), 0, 0, 0},
      // Folders let through by the masks have no readable size: they add nothing.
      {W16("*"), 0, 0, 15},
      {W16("*"), FILE_ATTRIBUTE_DIRECTORY, 0, 0},
  };
  for (const auto& c : cases)
    EXPECT_EQ(GetTotalSize(dir.Path().c_str(), c.pattern, c.required, c.excluded, 0), c.expected)
        << vexa::test::ToUtf8(c.pattern) << " required " << c.required << " excluded " << c.excluded;
}

TEST(TotalSize, FileWhoseSizeCannotBeReadCountsZero) {
  TempDir dir;
  MakeFifteenBytes(dir);
  // Held open without sharing: the sum cannot open it to read its size.
  const HANDLE held = CreateFileW(dir.Join(W16("seven.bin")).c_str(), GENERIC_READ, 0, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetTotalSize(dir.Path().c_str(), W16("*"), 0, FILE_ATTRIBUTE_DIRECTORY, 0), 8u);
  CloseHandle(held);
  EXPECT_EQ(GetTotalSize(dir.Path().c_str(), W16("*"), 0, FILE_ATTRIBUTE_DIRECTORY, 0), 15u);
}

TEST(TotalSize, FolderThatCannotBeListedSumsToZero) {
  TempDir dir;
  dir.WriteFile(W16("file"), "12345");
  for (const auto& folder : {dir.Join(W16("missing")), dir.Join(W16("file")), vexa::test::WString()})
    EXPECT_EQ(GetTotalSize(folder.c_str(), W16("*"), 0, 0, 0), 0u) << vexa::test::ToUtf8(folder);
  EXPECT_EQ(GetTotalSize(nullptr, W16("*"), 0, 0, 0), 0u);
}

TEST(TotalSize, LinksAreCountedAsZeroAndNeverFollowed) {
  TempDir dir;
  const vexa::test::ShellCleanup cleanup(dir, vexa::test::kRemoveLinks);
  MakeFifteenBytes(dir);
  dir.MakeDir(W16("outside"));
  dir.WriteFile(W16("outside\\big"), std::string(1000, 'x'));
  // A link to an ancestor would recurse without end; a link to a folder outside the tree
  // would count bytes that are not in the tree.
  ASSERT_EQ(vexa::test::RunShellIn(dir, "mkdir tree && mv five.txt seven.bin sub tree/ && "
                                        "ln -s .. tree/sub/up && ln -s ../outside tree/away"),
            0);
  EXPECT_EQ(GetTotalSize(dir.Join(W16("tree")).c_str(), W16("*"), 0, FILE_ATTRIBUTE_DIRECTORY, 0), 15u);
  EXPECT_EQ(GetTotalSize(dir.Join(W16("tree")).c_str(), W16("*"), 0, 0, 0), 15u);
}

}  // namespace
