// The runtime's wide-string functions: duplication, comparison, case, search, copying.
#include <gtest/gtest.h>
#include <cerrno>
#include <cstdlib>
#include "platform/Win32.h"
#include "tests/support/TestSupport.h"

namespace {

using vexa::test::ToUtf8;
using vexa::test::WString;

// Checks the runtime's wide-string functions on short literals, including the results for null
// pointers and for sizes too small. Sign reduces a comparison result to -1, 0 or 1, because
// callers may rely on its sign but not on its size. The functions that change a buffer are tested
// on local arrays, and the checks look at what a refused call leaves in them as well as at the
// returned code.
int Sign(int value) { return (value > 0) - (value < 0); }

TEST(WideString, DuplicateIsAnIndependentCopy) {
  const wchar16 source[] = W16("path\\name");
  WCHAR* copy = _wcsdup(source);
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(copy, source);
  EXPECT_EQ(WString(copy), WString(source));
  free(copy);
  // An empty string still gets a block of its own for the terminator, and the caller must free it.
  // Null is returned for a null source.
  WCHAR* empty = _wcsdup(W16(""));
  ASSERT_NE(empty, nullptr);
  EXPECT_EQ(empty[0], 0);
  free(empty);
  EXPECT_EQ(_wcsdup(nullptr), nullptr);
}

TEST(WideString, CompareIgnoresAsciiCaseOnly) {
  struct Case {
    const wchar16 *a, *b;
    int sign;
  };
  const Case cases[] = {
      {W16("abc"), W16("ABC"), 0},
      {W16("abc"), W16("ABD"), -1},
      {W16("abcd"), W16("ABC"), 1},
      {W16(""), W16(""), 0},
      {W16("A"), W16("["), 1},  // 'A' compares as 'a', which is above '['
      {W16("\u00e4"), W16("\u00c4"), 1},  // the default locale folds no letters beyond ASCII
      {W16("\u0436"), W16("\u0416"), 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(ToUtf8(c.a) + " vs " + ToUtf8(c.b));
    EXPECT_EQ(Sign(_wcsicmp(c.a, c.b)), c.sign);
    // Swapping the arguments must flip the sign, and equal strings stay at 0.
    EXPECT_EQ(Sign(_wcsicmp(c.b, c.a)), -c.sign);
  }
  // The error value is a large positive number, so code that tests only the sign would take it for
  // "greater".
  EXPECT_EQ(_wcsicmp(nullptr, W16("a")), _NLSCMPERROR);
}

TEST(WideString, CaseMappingInPlace) {
  WCHAR text[] = W16("Readme.TXT \u00e4\u0436");
  // The size counts units, not bytes, and includes the terminator.
  ASSERT_EQ(_wcsupr_s(text, sizeof text / sizeof text[0]), 0);
  EXPECT_EQ(ToUtf8(text), ToUtf8(W16("README.TXT \u00e4\u0436")));
  // Works on the upper-case result, so capitals and former small letters alike are brought down.
  // The two letters beyond ASCII stay unchanged both times.
  ASSERT_EQ(_wcslwr_s(text, sizeof text / sizeof text[0]), 0);
  EXPECT_EQ(ToUtf8(text), ToUtf8(W16("readme.txt \u00e4\u0436")));
}

TEST(WideString, CaseMappingRefusesBadBuffers) {
  using CaseMap = errno_t (*)(WCHAR*, size_t);
  // The casts pick the pointer-and-size form of each function, so both run through the same
  // checks.
  for (CaseMap map : {static_cast<CaseMap>(_wcsupr_s), static_cast<CaseMap>(_wcslwr_s)}) {
    WCHAR text[] = W16("abcdefg");
    errno = 0;
    EXPECT_EQ(map(text, 4), EINVAL);  // no terminator within the size: emptied
    EXPECT_EQ(errno, EINVAL);
    EXPECT_EQ(text[0], 0);
    EXPECT_EQ(map(nullptr, 4), EINVAL);
    WCHAR other[] = W16("xyz");
    EXPECT_EQ(map(other, 0), EINVAL);
  }
}

TEST(WideString, LastOccurrence) {
  WCHAR text[] = W16("archive.tar.gz");
  EXPECT_EQ(wcsrchr(text, W16('.')), text + 11);
  EXPECT_EQ(wcsrchr(text, W16('a')), text + 9);
  EXPECT_EQ(wcsrchr(text, W16('q')), nullptr);
  // The terminator counts as part of the string, so searching for it gives the end, at index 14.
  EXPECT_EQ(wcsrchr(text, W16('\0')), text + 14);
  const WCHAR* constant = text;
  // A pointer to constant text is accepted too, and the result is stored in no writable pointer.
  EXPECT_EQ(wcsrchr(constant, W16('r')), constant + 10);
}

TEST(WideString, SafeCopy) {
  WCHAR target[4] = W16("xyz");
  EXPECT_EQ(wcscpy_s(target, 4, W16("abc")), 0);
  EXPECT_EQ(ToUtf8(target), "abc");
  errno = 0;
  EXPECT_EQ(wcscpy_s(target, 3, W16("abc")), ERANGE);  // no room for the terminator
  EXPECT_EQ(errno, ERANGE);
  EXPECT_EQ(target[0], 0);
  EXPECT_EQ(target[1], W16('b'));  // nothing beyond the first character is touched
  // The failed copy emptied the target, so it is filled again before the next refusal is checked.
  wcscpy_s(target, 4, W16("xyz"));
  EXPECT_EQ(wcscpy_s(target, 4, nullptr), EINVAL);
  EXPECT_EQ(target[0], 0);
  wcscpy_s(target, 4, W16("xyz"));
  // With size 0 the call may write nothing, so the old text survives, whereas the null source
  // above emptied the target.
  EXPECT_EQ(wcscpy_s(target, 0, W16("a")), EINVAL);
  EXPECT_EQ(ToUtf8(target), "xyz");
  EXPECT_EQ(wcscpy_s(nullptr, 4, W16("a")), EINVAL);
}

}  // namespace
