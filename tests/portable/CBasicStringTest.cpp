/*
 * Checks a counted 16-bit string class and the free functions for wide C strings that go with it.
 * Most tests run a small table of inputs through freshly built strings and compare the text, the
 * character count and often the capacity, because the growth of the buffer is part of the expected
 * behaviour. Text turns the content into UTF-8 for the comparisons and for readable failures. The
 * tests share no state and can run in any order.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <new>
#include "portable/CBasicString.h"
#include "tests/support/TestSupport.h"

using vexa::test::ToUtf8;

namespace {

// Only a pointer is passed on, so the text ends at the first NUL. Content with a NUL inside has to
// be checked by count and index instead.
std::string Text(const CBasicString& s) { return ToUtf8(s.GetString()); }

TEST(BasicStringConstruction, DefaultAndCountedForms) {
  const CBasicString empty;
  EXPECT_EQ(empty.GetCharCount(), 0);
  // Even an empty string has room for six characters, two of which are kept beyond the content, so
  // up to four fit without growing.
  EXPECT_EQ(empty.GetCapacity(), 6);
  EXPECT_EQ(empty.GetString()[0], 0);

  const CBasicString fromNull(nullptr);
  EXPECT_EQ(fromNull.GetCharCount(), 0);
  EXPECT_EQ(Text(fromNull), "");

  const CBasicString counted(W16("abc"), 2);
  EXPECT_EQ(counted.GetCharCount(), 2);
  EXPECT_EQ(Text(counted), "ab");

  // A NUL inside the count is copied like any other character and counted.
  const CBasicString withNul(W16("a\0b"), 3);
  EXPECT_EQ(withNul.GetCharCount(), 3);
  EXPECT_EQ(withNul.GetString()[2], W16('b'));
  const CBasicString copy(withNul);
  EXPECT_EQ(copy.GetCharCount(), 3);
  EXPECT_EQ(copy.GetString()[2], W16('b'));
  // A copy has a buffer of its own, so changing one string cannot reach the other.
  EXPECT_NE(copy.GetString(), withNul.GetString());
}

TEST(BasicStringConstruction, TailOfBufferIsZeroed) {
  CBasicString s(W16("abcdefgh"));
  // Eight characters give a capacity of 18, so positions 8 to 17 must all be zero, not just the
  // terminator.
  for (int32_t i = s.GetCharCount(); i < s.GetCapacity(); ++i) EXPECT_EQ(s.GetString()[i], 0) << i;
  CBasicString other;
  other.Assign(s);
  for (int32_t i = other.GetCharCount(); i < other.GetCapacity(); ++i) EXPECT_EQ(other.GetString()[i], 0) << i;
}

TEST(BasicStringGrowth, FollowsTwiceCountPlusTwo) {
  struct Case {
    const wchar16* start;
    const wchar16* appended;
    int32_t capacity;
  };
  // A reserve for n characters grows the buffer only when n + 2 exceeds the capacity, and the new
  // capacity is 2 * n + 2: 8 gives 18 and 5 gives 12.
  const Case cases[] = {
      {W16(""), W16("12345678"), 18},  // reserve for 8
      {W16("abcd"), W16("e"), 12},     // 5 characters need 7 > 6
      {W16("abc"), W16("d"), 6},       // 4 characters fit in 6
      {W16(""), W16(""), 6},
  };
  for (const Case& c : cases) {
    CBasicString s(c.start);
    s.Append(c.appended);
    EXPECT_EQ(s.GetCapacity(), c.capacity) << ToUtf8(c.start) << " + " << ToUtf8(c.appended);
    EXPECT_GE(s.GetCapacity(), s.GetCharCount() + 2);
  }
  CBasicString fourChars(W16("abcd"));
  fourChars.AppendChar(W16('e'));  // reserves for length + 2 = 6
  // Reserving for 6 needs 8 places, more than the present 6, so the capacity becomes 2 * 6 + 2 =
  // 14, where Append of the same character gives 12.
  EXPECT_EQ(fourChars.GetCapacity(), 14);
  EXPECT_EQ(Text(fourChars), "abcde");
}

TEST(BasicStringGrowth, OverflowRaisesAllocationFailureAndKeepsContent) {
  CBasicString s(W16("keep"));
  // INT32_MAX / 2 is 1073741823; doubled plus 2 it is 2147483648, one more than an int32_t holds.
  // The size must be refused before the old buffer is touched.
  EXPECT_THROW(s.Reserve(INT32_MAX / 2), std::bad_alloc);
  EXPECT_THROW(s.Reserve(INT32_MAX - 1), std::bad_alloc);
  EXPECT_THROW(s.GetWriteBuffer(INT32_MAX), std::bad_alloc);
  EXPECT_EQ(Text(s), "keep");
  EXPECT_EQ(s.GetCharCount(), 4);
  EXPECT_EQ(s.GetCapacity(), 6);
}

TEST(BasicStringModification, AssignAppendAndAppendChar) {
  CBasicString s(W16("abc"));
  // The cast picks the pointer overload. Assigning null is ignored and does not clear the string.
  s.Assign(static_cast<const wchar16*>(nullptr));
  EXPECT_EQ(Text(s), "abc");

  CBasicString dir(W16("\\dir"));
  // Source and destination overlap here, so the characters must be moved in an order that does not
  // overwrite what is still to be read.
  dir.Assign(dir.GetString() + 1);  // a suffix of its own content
  EXPECT_EQ(Text(dir), "dir");
  EXPECT_EQ(dir.GetCharCount(), 3);

  CBasicString twice(W16("ab"));
  // Four characters fit in the existing buffer, so the first one copied lands on the NUL that ends
  // the source. The length must be known before copying starts.
  twice.Append(twice.GetString());
  EXPECT_EQ(Text(twice), "abab");
  twice.Append(nullptr);
  EXPECT_EQ(Text(twice), "abab");

  CBasicString drive(W16("C:"));
  drive.AppendChar(W16('\\'));
  EXPECT_EQ(Text(drive), "C:\\");
  EXPECT_EQ(drive.GetCharCount(), 3);
  // Appending a NUL changes nothing; counting it would make the length disagree with the visible
  // text.
  drive.AppendChar(0);
  EXPECT_EQ(drive.GetCharCount(), 3);

  CBasicString self(W16("same"));
  self.Assign(self);
  EXPECT_EQ(Text(self), "same");
}

TEST(BasicStringModification, CountedAssignTakesExactlyThatManyCharacters) {
  struct Case {
    const char* before;
    const char16_t* text;
    int32_t count;
    const char* after;
    int32_t capacity;  // the buffer grows only when the characters do not fit
  };
  // Five characters need 7 places, more than 6, so "old" grows to 12. The 22 characters of the
  // second row already gave 2 * 22 + 2 = 46, and a shorter text keeps that buffer.
  const Case cases[] = {
      {"old", u"newer text", 5, "newer", 12},
      {"a much longer old text", u"ab", 2, "ab", 46},
      {"abc", u"xyz", 0, "", 6},
      {"", u"0123456789", 10, "0123456789", 22},
  };
  for (const Case& c : cases) {
    CBasicString s(vexa::test::FromUtf8(c.before).c_str());
    s.Assign(reinterpret_cast<const wchar16*>(c.text), c.count);
    EXPECT_EQ(Text(s), c.after) << c.before;
    EXPECT_EQ(s.GetCharCount(), c.count) << c.before;
    EXPECT_EQ(s.GetCapacity(), c.capacity) << c.before;
  }
}

TEST(BasicStringModification, SetAtInsideAndOutsideTheContent) {
  struct Case {
    int32_t index;
    wchar16 ch;
    const char* expected;
    int32_t length;
  };
  const Case cases[] = {
      {0, W16('X'), "Xbc", 3},
      {1, 0, "a", 1},
      {3, W16('d'), "abc", 3},   // at the length: nothing written past the content
      {50, W16('d'), "abc", 3},  // far beyond the capacity
      {-1, W16('d'), "abc", 3},
  };
  for (const Case& c : cases) {
    CBasicString s(W16("abc"));
    // SetAt returns the resulting length. Writing a NUL at index 1 cuts "abc" to "a" and returns
    // 1; an index outside the content changes nothing and returns 3.
    EXPECT_EQ(s.SetAt(c.index, c.ch), c.length) << c.index;
    EXPECT_EQ(Text(s), c.expected) << c.index;
    EXPECT_EQ(s.GetCharCount(), c.length);
    EXPECT_EQ(s.GetCapacity(), 6) << "SetAt must not grow the buffer";
  }
}

TEST(BasicStringModification, WriteBufferThenUpdateLength) {
  CBasicString s;
  wchar16* buffer = s.GetWriteBuffer(10);
  // The requested count becomes the length at once, before anything is written, so the caller must
  // call UpdateLength after writing less.
  EXPECT_EQ(s.GetCharCount(), 10);
  EXPECT_GE(s.GetCapacity(), 12);
  buffer[0] = W16('h');
  buffer[1] = W16('i');
  buffer[2] = 0;
  s.UpdateLength();
  // UpdateLength counts again up to the first NUL, which stands at index 2.
  EXPECT_EQ(s.GetCharCount(), 2);
  EXPECT_EQ(Text(s), "hi");

  // A caller that overwrote every NUL: the length stays inside the buffer.
  wchar16* full = s.GetBuffer();
  for (int32_t i = 0; i < s.GetCapacity(); ++i) full[i] = W16('x');
  s.UpdateLength();
  // With no NUL left to find, the count stops two short of the capacity and a terminator is put
  // there.
  EXPECT_LE(s.GetCharCount(), s.GetCapacity() - 2);
  EXPECT_EQ(s.GetString()[s.GetCharCount()], 0);
}

TEST(BasicStringExtraction, LeftAndRight) {
  struct Case {
    int32_t count;
    const char* left;
    const char* right;
  };
  const Case cases[] = {
      {0, "", ""}, {1, "C", "\\"}, {2, "C:", ":\\"}, {3, "C:\\", "C:\\"},
      {4, "C:\\", "C:\\"},  // beyond the length: the whole string
      {1000, "C:\\", "C:\\"}, {-3, "", ""},
  };
  const CBasicString s(W16("C:\\"));
  for (const Case& c : cases) {
    EXPECT_EQ(Text(s.Left(c.count)), c.left) << c.count;
    EXPECT_EQ(Text(s.Right(c.count)), c.right) << c.count;
  }
  const CBasicString oneChar(W16("a"));
  // Right(2) of a one-character string is just "a"; it must not reach in front of the content, so
  // it cannot match a two-character suffix.
  EXPECT_NE(WStrNCmp(oneChar.Right(2).GetString(), W16("\\a"), -1), 0);
}

TEST(BasicStringSearch, FindAndFindOneOf) {
  const CBasicString s(W16("abcb"));
  struct FindCase {
    wchar16 ch;
    int32_t start;
    int32_t expected;
  };
  // Starting at 2 skips the b at index 1 and finds the one at 3. A start at or beyond the length
  // finds nothing, and a negative one searches from the beginning.
  const FindCase finds[] = {{W16('b'), 2, 3}, {W16('b'), 0, 1}, {W16('z'), 0, -1},
                            {W16('a'), 4, -1}, {W16('a'), 99, -1}, {W16('a'), -5, 0}};
  for (const FindCase& c : finds) EXPECT_EQ(s.Find(c.ch, c.start), c.expected) << c.start;

  const CBasicString path(W16("a:b*c"));
  // The * comes first in the set, so its index 3 wins although the colon stands at 1.
  EXPECT_EQ(path.FindOneOf(W16("*\\?:")), 3);  // set order, not lowest position
  EXPECT_EQ(path.FindOneOf(W16("")), -1);
  EXPECT_EQ(path.FindOneOf(W16("xyz")), -1);
  EXPECT_EQ(path.FindOneOf(nullptr), -1);
}

TEST(WideCStrings, LengthsAndComparison) {
  EXPECT_EQ(WStrLen<wchar16>(nullptr), 0);
  EXPECT_EQ(WStrLen(W16("abc")), 3);
  EXPECT_EQ(WStrNLen(W16("abc"), 2), 2);
  EXPECT_EQ(WStrNLen(W16(""), 2), 0);
  EXPECT_EQ(WStrNLen(W16("ab"), 5), 2);

  struct CmpCase {
    const wchar16* a;
    const wchar16* b;
    int32_t count;
    int expected;
  };
  // A count of -1 means no limit and 0 makes any two texts equal. Null sorts before the empty
  // string, upper and lower case differ, and the result is exactly -1, 0 or 1.
  const CmpCase cases[] = {
      {nullptr, nullptr, -1, 0}, {nullptr, W16(""), -1, -1}, {W16(""), nullptr, -1, 1},
      {W16("ab"), W16("abc"), -1, -1}, {W16("ab"), W16("abc"), 2, 0}, {W16("b"), W16("ab"), -1, 1},
      {W16("a"), W16("A"), -1, 1}, {W16("abc"), W16("abd"), 2, 0}, {W16("abc"), W16("abd"), 3, -1},
      {W16("\xFFFF"), W16("a"), -1, 1},  // unsigned 16-bit order
      {W16("same"), W16("same"), -1, 0}, {W16("x"), W16("y"), 0, 0},
  };
  for (const CmpCase& c : cases)
    EXPECT_EQ(WStrNCmp(c.a, c.b, c.count), c.expected) << ToUtf8(c.a) << " vs " << ToUtf8(c.b) << " / " << c.count;
}

TEST(WideCStrings, CopyAndConcatenate) {
  wchar16 buffer[16] = {};
  EXPECT_EQ(WStrNCopy(buffer, W16("abcdef"), 3), buffer);
  EXPECT_EQ(ToUtf8(buffer), "abc");
  // A null source returns null and leaves the destination alone.
  EXPECT_EQ(WStrNCopy(buffer, static_cast<const wchar16*>(nullptr), -1), nullptr);
  EXPECT_EQ(ToUtf8(buffer), "abc");
  WStrCat(buffer, W16("-x"));
  EXPECT_EQ(ToUtf8(buffer), "abc-x");

  // With a null destination the function allocates the copy with new[], and the caller must
  // release it with delete[].
  wchar16* allocated = WStrNCopy(static_cast<wchar16*>(nullptr), W16("new"), -1);
  ASSERT_NE(allocated, nullptr);
  EXPECT_EQ(ToUtf8(allocated), "new");
  delete[] allocated;

  EXPECT_EQ(Text(Concat(W16("C:"), CBasicString(W16("\\dir")))), "C:\\dir");
  // A null left side counts as empty.
  EXPECT_EQ(Text(Concat(nullptr, CBasicString(W16("x")))), "x");
}

TEST(FormatStringTest, FormatsAndCutsLongOutput) {
  CBasicString out(W16("old"));
  EXPECT_EQ(FormatString(out, W16("%s-%d"), W16("name"), 42), 7);
  EXPECT_EQ(Text(out), "name-42");

  CBasicString longText;
  wchar16* fill = longText.GetWriteBuffer(20000);
  for (int32_t i = 0; i < 20000; ++i) fill[i] = W16('a');
  // Index 20000 lies inside the buffer, because the capacity is at least the requested count plus
  // 2.
  fill[20000] = 0;
  longText.UpdateLength();
  // Output is cut at 16383 characters, and the return value is the length after the cut, not the
  // 20000 that were asked for.
  EXPECT_EQ(FormatString(out, W16("%s"), longText.GetString()), 16383);
  EXPECT_EQ(out.GetCharCount(), 16383);
}

}  // namespace
