/*
 * Pins down how paths are cut into components and joined again, using plain strings that need not
 * name real files. The tests go from single characters, through counting and skipping, to the
 * tails, components and parents picked by number, and end with building a path from parts.
 * Component numbers start at 0, and a drive together with its separator is one component. Every
 * test walks a table of cases and prints the failing one, so a new rule is usually one more row.
 */
#include <gtest/gtest.h>

#include "portable/PathHelpers.h"
#include "tests/support/TestSupport.h"

using vexa::test::ToUtf8;

namespace {

using vexa::test::Text;

TEST(PathCharacterTests, FirstCharacterDecides) {
  struct Case {
    const wchar16* text;
    bool separator;
    bool colon;
    bool letter;
  };
  // The characters next to the letter ranges mark their edges: @ and [ enclose A to Z, the
  // backquote and the opening brace enclose a to z. The accented letter is rejected, so being a
  // letter is not enough. The rows c: and /x show that later characters have no effect.
  const Case cases[] = {
      {W16("c:"), false, false, true}, {W16("1:"), false, false, false}, {W16("Z"), false, false, true},
      {W16("/x"), true, false, false}, {W16("\\"), true, false, false},  {W16(""), false, false, true},
      {W16(":"), false, true, false},  {W16("@"), false, false, false},  {W16("["), false, false, false},
      {W16("`"), false, false, false}, {W16("{"), false, false, false},  {W16("\x00E9"), false, false, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IsPathSeparator(c.text), c.separator) << ToUtf8(c.text);
    EXPECT_EQ(IsDriveColon(c.text), c.colon) << ToUtf8(c.text);
    EXPECT_EQ(IsDriveLetter(c.text), c.letter) << ToUtf8(c.text);
  }
  EXPECT_FALSE(IsPathSeparator(nullptr));
  EXPECT_FALSE(IsDriveColon(nullptr));
  EXPECT_FALSE(IsDriveLetter(nullptr));
}

TEST(PathComponents, CountAndSkip) {
  struct Case {
    const wchar16* path;
    int32_t count;
  };
  const Case cases[] = {
      {W16("C:\\dir\\file"), 3}, {W16("C:\\"), 1}, {W16("C:"), 1}, {W16("a\\b\\"), 2},
      {W16("\\\\server\\share"), 4}, {W16(""), 0}, {W16("C:dir"), 2}, {W16("\\dir"), 2},
      {W16("a\\\\b"), 3}, {W16("a/b"), 2}, {W16("/"), 1}, {W16("x"), 1}, {W16("C:\\\\"), 2},
      {W16("C:/dir/"), 2}, {W16("a\\b\\\\"), 3},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CountPathComponents(c.path), c.count) << ToUtf8(c.path);
    // An empty path has no last component to land on, so the two checks below do not apply to it.
    if (c.count == 0) continue;
    EXPECT_EQ(SkipPathComponents(c.path, c.count), nullptr) << ToUtf8(c.path);
    EXPECT_NE(SkipPathComponents(c.path, c.count - 1), nullptr) << ToUtf8(c.path);
  }
}

TEST(PathComponents, SkipPointsIntoThePath) {
  const wchar16* path = W16("C:\\dir\\file");
  struct Case {
    int32_t n;
    int32_t offset;  // -1: null
  };
  // The components of this path begin at offsets 0, 3 and 7. Zero and negative numbers give the
  // start of the path, and 3 is already past the last component.
  const Case cases[] = {{-1, 0}, {0, 0}, {1, 3}, {2, 7}, {3, -1}, {9, -1}};
  for (const Case& c : cases) {
    const wchar16* p = SkipPathComponents(path, c.n);
    if (c.offset < 0) {
      EXPECT_EQ(p, nullptr) << c.n;
    } else {
      EXPECT_EQ(p, path + c.offset) << c.n;
    }
  }
  // A null path gives null even for n = 0, where the path above gives its own start.
  EXPECT_EQ(SkipPathComponents(nullptr, 1), nullptr);
  EXPECT_EQ(SkipPathComponents(nullptr, 0), nullptr);
  EXPECT_EQ(CountPathComponents(nullptr), 0);
  // An empty path has no component 1; the NUL is never stepped over.
  EXPECT_EQ(SkipPathComponents(W16(""), 1), nullptr);
  EXPECT_EQ(SkipPathComponents(W16("C:\\dir\\file"), 1), path + 3);
}

TEST(PathComponents, TailAndComponent) {
  struct Case {
    const wchar16* path;
    int32_t n;
    const char* tail;
    const char* component;
  };
  const Case cases[] = {
      {W16("C:\\dir\\file"), 0, "C:\\dir\\file", "C:\\"},
      {W16("C:\\dir\\file"), 1, "dir\\file", "dir"},
      {W16("C:\\dir\\file"), 2, "file", "file"},
      {W16("C:\\dir\\file"), 3, "", ""},
      {W16("a\\b\\"), 1, "b\\", "b"},
      {W16("a\\b\\"), 2, "", ""},
      {W16("C:dir"), 0, "C:dir", "C:\\"},
      {W16("C:dir"), 1, "dir", "dir"},
      {W16("c:"), 0, "c:", "c:\\"},
      {W16("\\dir"), 0, "\\dir", ""},
      {W16("\\\\server\\share"), 1, "\\server\\share", ""},
      {W16("\\\\server\\share"), 2, "server\\share", "server"},
      {W16("a/b//"), 1, "b//", "b"},
      {W16("dir"), 0, "dir", "dir"},
      {W16(""), 0, "", ""},
      {W16(""), 1, "", ""},
      {W16("C:\\dir"), -1, "C:\\dir", ""},  // no component before the first
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Text(GetPathTail(c.path, c.n)), c.tail) << ToUtf8(c.path) << " / " << c.n;
    EXPECT_EQ(Text(GetPathComponent(c.path, c.n)), c.component) << ToUtf8(c.path) << " / " << c.n;
  }
  EXPECT_EQ(Text(GetPathTail(nullptr, 1)), "");
  EXPECT_EQ(Text(GetPathComponent(nullptr, 0)), "");
}

TEST(PathComponents, StripCompleteAndParent) {
  struct StripCase {
    const wchar16* path;
    const char* stripped;
    const char* completed;
  };
  const StripCase strips[] = {
      {W16("dir\\/\\"), "dir", "dir\\/\\"}, {W16("\\\\"), "", "\\\\"}, {W16("C:\\"), "C:", "C:\\"},
      {W16("c:"), "c:", "c:\\"},           {W16("C:x"), "C:x", "C:x"},  {W16("C"), "C", "C"},
      {W16("1:"), "1:", "1:"},             {W16(""), "", ""},           {W16("a/b"), "a/b", "a/b"},
  };
  for (const StripCase& c : strips) {
    EXPECT_EQ(Text(StripTrailingSeparators(c.path)), c.stripped) << ToUtf8(c.path);
    EXPECT_EQ(Text(CompleteDriveRoot(c.path)), c.completed) << ToUtf8(c.path);
  }
  EXPECT_EQ(Text(StripTrailingSeparators(nullptr)), "");
  EXPECT_EQ(Text(CompleteDriveRoot(nullptr)), "");

  struct ParentCase {
    const wchar16* path;
    int32_t levels;
    const char* parent;
  };
  const ParentCase parents[] = {
      {W16("C:\\dir\\file"), 1, "C:\\dir"}, {W16("C:\\dir\\file"), 2, "C:\\"}, {W16("C:\\dir\\"), 1, "C:\\"},
      {W16("C:\\dir"), 1, "C:\\"},         {W16("C:\\dir"), 2, ""},           {W16("C:\\"), 1, ""},
      {W16("file"), 1, ""},                {W16("C:"), 0, "C:\\"},            {W16("a\\b\\\\"), 0, "a\\b"},
      {W16("\\\\server\\share\\x"), 1, "\\\\server\\share"}, {W16("C:\\dir"), -4, "C:\\dir"},
      {W16(""), 1, ""},
  };
  for (const ParentCase& c : parents)
    EXPECT_EQ(Text(GetParentPath(c.path, c.levels)), c.parent) << ToUtf8(c.path) << " / " << c.levels;
  EXPECT_EQ(Text(GetParentPath(nullptr, 1)), "");
  EXPECT_EQ(Text(GetParentPath(nullptr, 0)), "");
}

TEST(PathComposition, JoinsPartsAsEntriesAndSearchesNeedThem) {
  struct Case {
    int32_t rooted;
    // How many of a, b and c are joined, counted from a; zero or less gives an empty string.
    int32_t count;
    const wchar16* a;
    const wchar16* b;
    const wchar16* c;
    const char* expected;
  };
  // Later parts lose one separator at each end before the join, so /b/ adds just b, while the
  // first keeps its leading ones for \\server. When rooted is set, C: and dir give C:\dir instead
  // of C:dir, and ab gains a leading backslash, but the single letter d does not. Empty and null
  // parts add no separator.
  const Case cases[] = {
      {1, 2, W16("C:\\dir"), W16("file.txt"), nullptr, "C:\\dir\\file.txt"},
      {1, 2, W16("C:\\"), W16("dir"), nullptr, "C:\\dir"},
      {1, 2, W16("C:"), W16("dir"), nullptr, "C:\\dir"},
      {0, 2, W16("C:"), W16("dir"), nullptr, "C:dir"},
      {1, 2, W16(""), W16("C:\\"), nullptr, "C:\\"},
      {1, 2, W16("C:\\dir\\"), W16("*"), nullptr, "C:\\dir\\*"},
      {1, 1, W16("\\\\server\\share\\"), nullptr, nullptr, "\\\\server\\share"},
      {1, 2, W16("\\\\server\\share"), W16("x"), nullptr, "\\\\server\\share\\x"},
      {1, 1, W16("\\"), nullptr, nullptr, ""},
      {0, 2, W16("a"), W16("b"), nullptr, "a\\b"},
      {1, 2, W16("ab"), W16("c"), nullptr, "\\ab\\c"},
      {1, 2, W16("dir"), W16("x"), nullptr, "\\dir\\x"},
      {1, 2, W16("d"), W16("x"), nullptr, "d\\x"},
      {1, 2, W16("C:dir"), W16("x"), nullptr, "C:\\dir\\x"},       // drive-relative made rooted
      {0, 2, W16("C:dir"), W16("x"), nullptr, "C:dir\\x"},
      {1, 1, W16("C:"), nullptr, nullptr, "C:\\"},
      {0, 1, W16("C:"), nullptr, nullptr, "C:"},
      {1, 3, W16("C:\\a"), W16("\\"), W16("b"), "C:\\a\\\\b"},    // an inner "\\" doubles
      {1, 3, W16("C:\\a"), W16("/b/"), W16("c/"), "C:\\a\\b\\c"},
      {1, 3, W16("C:\\a"), nullptr, W16("b"), "C:\\a\\b"},         // null counts as empty
      {0, 2, W16("a\\\\"), W16("b"), nullptr, "a\\\\b"},           // one trailing separator only
      {1, 0, W16("C:\\"), nullptr, nullptr, ""},
      {0, 0, nullptr, nullptr, nullptr, ""},
      {1, -2, W16("C:\\"), nullptr, nullptr, ""},
      {1, 1, nullptr, nullptr, nullptr, ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Text(ComposePath(c.rooted, c.count, c.a, c.b, c.c)), c.expected)
        << c.rooted << " " << c.count << " " << ToUtf8(c.a) << " | " << ToUtf8(c.b) << " | " << ToUtf8(c.c);
}

}  // namespace
