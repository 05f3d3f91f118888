// _vsnwprintf_s: conversions, flags, and the rules for counts, truncation and errors.
#include <gtest/gtest.h>
#include <cerrno>
#include <cstdarg>
#include <functional>
#include "platform/Win32.h"
#include "tests/platform/PlatformTestSupport.h"
#include "tests/support/TestSupport.h"

namespace {

using vexa::test::ToUtf8;
using vexa::test::WString;

// Checks what _vsnwprintf_s writes, returns and leaves in errno. Format is the variadic front that
// packs its arguments into a va_list, and the tests reach the runtime through it. Conversions run
// from a table of lambdas, because each row needs arguments of its own number and types. The rules
// for size and count run from a second table with one "%s" format. Tests that check errno clear it
// first, since a successful call need not reset it.
int Format(WCHAR* buffer, size_t size, size_t count, const WCHAR* format, ...) {
  va_list args;
  va_start(args, format);
  const int result = _vsnwprintf_s(buffer, size, count, format, args);
  va_end(args);
  return result;
}

// The lambda receives the buffer and returns the runtime's result, so the loop can compare both
// the text and the length. The rows state a buffer size of 200, which must match the array in the
// loop.
struct ConversionCase {
  const char* expected;
  std::function<int(WCHAR*)> format;
  bool wineDiffers = false;  // Wine pads with zeros even when a precision is given
};

// A precision of 0 prints no digits for the value 0, yet "%+.0d" still prints the sign. The "#"
// flag adds no 0x to a zero value. A minus flag overrides a zero flag, so "%-05d" pads 12 with
// spaces on the right.
TEST(WidePrintf, ConversionsAndFlags) {
  // The h size keeps the low 16 bits: 70000 - 65536 gives 4464 for "%hu", and 65535 reads as -1
  // for "%hd". A negative "*" width means left alignment in that width, so -5 pads 3 to "3    ",
  // and a negative "*" precision counts as none given. In a wide format "%S" and "%C" take narrow
  // arguments, while "%s" and "%c" take wide ones. Arguments must match their conversions in size,
  // hence the LL and UL suffixes.
  const ConversionCase cases[] = {
      {"[   ab|ab   |ab]", [](WCHAR* b) { return Format(b, 200, _TRUNCATE, W16("[%5s|%-5s|%.2s]"), W16("ab"), W16("ab"), W16("abcdef")); }},
      {"nar|W|n|S|C", [](WCHAR* b) { return Format(b, 200, _TRUNCATE, W16("%hs|%c|%hc|%S|%C"), "nar", W16('W'), 'n', "S", 'C'); }},
      {"ls|ws|wc", [](WCHAR* b) { return Format(b, 200, _TRUNCATE, W16("%ls|%ws|%wc%wc"), W16("ls"), W16("ws"), W16('w'), W16('c')); }},
      {"-42|7|4000000000", [](WCHAR* b) { return Format(b, 200, _TRUNCATE, W16("%d|%i|%u"), -42, 7, 4000000000u); }},
      {"ff|FF|17", [](WCHAR* b) { return Format(b, 200, _TRUNCATE, W16("%x|%X|%o"), 255, 255, 15); }},
      {"00042|+5| 5|-5|+0", [](WCHAR* b) { return Format(b, 200, _TRUNCATE, W16("%05d|%+d|% d|% d|%+d"), 42, 5, 5, -5, 0); }},
      {"0xff|0XFF|010|0|0", [](WCHAR* b) { return Format(b, 200, _TRUNCATE, W16("%#x|%#X|%#o|%#x|%#o"), 255, 255, 8, 0, 0); }},
      {"007||0x001|+", [](WCHAR* b) { return Format(b, 200, _TRUNCATE, W16("%.3d|%.0d|%#.3x|%+.0d"), 7, 0, 1, 0); }},
      {"12   |  -12|-0012", [](WCHAR* b) { return Format(b, 200, _TRUNCATE, W16("%-05d|%5d|%05d"), 12, -12, -12); }},
      {"   -7|   0099", [](WCHAR* b) { return Format(b, 200, _TRUNCATE, W16("%5.1d|%07.4d"), -7, 99); }, true},
      {"-7|4294967295|abcdef", [](WCHAR* b) { return Format(b, 200, _TRUNCATE, W16("%ld|%lu|%lx"), -7L, 4294967295UL, 0xABCDEFL); }},
      {"-9000000000|1099511627776|-3", [](WCHAR* b) { return Format(b, 200, _TRUNCATE, W16("%lld|%I64d|%I32d"), -9000000000LL, 1LL << 40, -3); }},
      {"18446744073709551615|ffffffffffffffff", [](WCHAR* b) { return Format(b, 200, _TRUNCATE, W16("%llu|%I64x"), ~0ULL, ~0ULL); }},
      {"77|4464|-1", [](WCHAR* b) { return Format(b, 200, _TRUNCATE, W16("%Iu|%hu|%hd"), static_cast<size_t>(77), 70000, 65535); }},
      {"     3|3   |xy", [](WCHAR* b) { return Format(b, 200, _TRUNCATE, W16("%*d|%-*d|%.*s"), 6, 3, 4, 3, 2, W16("xyz")); }},
      {"3    |abc", [](WCHAR* b) { return Format(b, 200, _TRUNCATE, W16("%*d|%.*s"), -5, 3, -1, W16("abc")); }},
      {"(null)|(null)|    q|100%", [](WCHAR* b) { return Format(b, 200, _TRUNCATE, W16("%s|%hs|%5.1s|100%%"), static_cast<const WCHAR*>(nullptr), static_cast<const char*>(nullptr), W16("q")); }},
      {"-2147483648|2147483647", [](WCHAR* b) { return Format(b, 200, _TRUNCATE, W16("%d|%i"), -2147483647 - 1, 2147483647); }},
  };
  for (const ConversionCase& c : cases) {
    SCOPED_TRACE(c.expected);
    if (c.wineDiffers && vexa::test::RunningOnWine()) continue;
    WCHAR buffer[200];
    const int length = c.format(buffer);
    EXPECT_EQ(ToUtf8(buffer), c.expected);
    // The result counts the characters written without the terminator.
    EXPECT_EQ(length, static_cast<int>(std::char_traits<wchar16>::length(buffer)));
  }
}

TEST(WidePrintf, NarrowTextIsWidenedBytewise) {
  WCHAR buffer[8];
  const char narrow[] = {static_cast<char>(0xE4), 'x', 0};
  ASSERT_EQ(Format(buffer, 8, _TRUNCATE, W16("%hs"), narrow), 2);
  // The byte 0xE4 must become the unit 0x00E4. Where char is signed, a plain widening would give
  // 0xFFE4 instead.
  EXPECT_EQ(buffer[0], static_cast<WCHAR>(0xE4));
  EXPECT_EQ(buffer[1], static_cast<WCHAR>('x'));
}

TEST(WidePrintf, PointerIsUpperCaseHexOfPointerWidth) {
  WCHAR buffer[40];
  const int length = Format(buffer, 40, _TRUNCATE, W16("%p"), reinterpret_cast<void*>(static_cast<uintptr_t>(0xAB12)));
  // Two digits for each byte of a pointer: 16 in a 64-bit build, so the text is 000000000000AB12,
  // and 8 in a 32-bit build.
  ASSERT_EQ(length, static_cast<int>(2 * sizeof(void*)));
  const WString text(buffer);
  EXPECT_EQ(text.substr(text.size() - 4), WString(W16("AB12")));
  // The first character other than '0' is the 'A' of AB12, which shows that the padding is zeros
  // and that no 0x prefix is written.
  EXPECT_EQ(text.find_first_not_of(W16('0')), text.size() - 4);
}

// The size is the buffer's capacity with the terminator, and the count is the most characters to
// write without it. A result of -1 alone doesn't tell a cut from a failure: the buffer and errno
// do.
struct CountCase {
  const char* what;
  size_t size, count;
  const wchar16* text;
  int result;
  const char* buffer;
  int error;  // errno afterwards, 0 when unchanged
};

TEST(WidePrintf, CountsTruncationAndOverflow) {
  // "hello world" has 11 characters. With size 10, _TRUNCATE keeps nine and the terminator, and
  // count 5 keeps five; both return -1 with errno untouched. Count 20 permits more than the buffer
  // holds, so the same text is an error there: the buffer is emptied and errno is ERANGE.
  const CountCase cases[] = {
      {"_TRUNCATE cuts to the buffer", 10, _TRUNCATE, W16("hello world"), -1, "hello wor", 0},
      {"_TRUNCATE, output fits", 10, _TRUNCATE, W16("123456789"), 9, "123456789", 0},
      {"count below size cuts to count", 10, 5, W16("hello world"), -1, "hello", 0},
      {"count below size, output shorter", 10, 5, W16("hey"), 3, "hey", 0},
      {"count 0 writes nothing", 10, 0, W16("abc"), -1, "", 0},
      {"count 0, empty output", 10, 0, W16(""), 0, "", 0},
      {"count above size, output fits", 10, 20, W16("hello"), 5, "hello", 0},
      {"count above size, output does not fit", 10, 20, W16("hello world"), -1, "", ERANGE},
      {"count equal to size, output fits", 10, 10, W16("123456789"), 9, "123456789", 0},
  };
  for (const CountCase& c : cases) {
    SCOPED_TRACE(c.what);
    WCHAR buffer[16];
    // The filler makes a missing terminator visible, because the text read back would run on into
    // the '#' units.
    for (WCHAR& unit : buffer) unit = W16('#');
    errno = 0;
    EXPECT_EQ(Format(buffer, c.size, c.count, W16("%s"), c.text), c.result);
    EXPECT_EQ(ToUtf8(buffer), c.buffer);
    EXPECT_EQ(errno, c.error);
  }
}

TEST(WidePrintf, CountEqualToSizeMayNotCut) {
  // Windows allows cutting only with _TRUNCATE or a count below the size; Wine cuts here.
  if (vexa::test::RunningOnWine()) GTEST_SKIP() << "Wine cuts instead of failing";
  WCHAR buffer[10];
  errno = 0;
  // Ten characters need eleven units with the terminator. The count equals the size, so this is an
  // overflow and not a permitted cut.
  EXPECT_EQ(Format(buffer, 10, 10, W16("%s"), W16("1234567890")), -1);
  EXPECT_EQ(buffer[0], 0);
  EXPECT_EQ(errno, ERANGE);
}

TEST(WidePrintf, HugeWidthFailsQuicklyInsideTheBuffer) {
  WCHAR buffer[8];
  for (WCHAR& unit : buffer) unit = W16('#');
  // The width asks for two billion characters. The call must give up at the end of the eight units
  // and still leave a terminator within them.
  EXPECT_EQ(Format(buffer, 8, _TRUNCATE, W16("%*d"), 2000000000, 5), -1);
  EXPECT_LT(std::char_traits<wchar16>::length(buffer), 8u);  // cut (Windows) or emptied (Wine)
}

TEST(WidePrintf, BadArgumentsAndFormats) {
  WCHAR buffer[16];
  errno = 0;
  EXPECT_EQ(Format(buffer, 16, _TRUNCATE, nullptr), -1);
  EXPECT_EQ(errno, EINVAL);
  // An unknown conversion letter, a percent sign at the very end, and an unknown letter after a
  // valid width and precision.
  for (const wchar16* format : {W16("a%yb"), W16("a%"), W16("%5.2q")}) {
    SCOPED_TRACE(ToUtf8(format));
    errno = 0;
    EXPECT_EQ(Format(buffer, 16, _TRUNCATE, format, 1), -1);
    EXPECT_EQ(errno, EINVAL);
  }
  buffer[0] = W16('#');
  // With no room even for a terminator the call fails and can't empty the buffer, unlike the
  // overflow case.
  EXPECT_EQ(Format(buffer, 0, 5, W16("abc")), -1);
  EXPECT_EQ(buffer[0], W16('#'));  // a buffer of size 0 is not written
}

TEST(WidePrintf, NullBufferAndPercentNAreRefused) {
  // Windows refuses both (%n is disabled in its runtime); Wine formats them.
  if (vexa::test::RunningOnWine()) GTEST_SKIP() << "Wine accepts a null buffer and %n";
  errno = 0;
  EXPECT_EQ(Format(nullptr, 10, 5, W16("abc")), -1);
  EXPECT_EQ(errno, EINVAL);
  WCHAR buffer[16];
  int written = 0;
  errno = 0;
  EXPECT_EQ(Format(buffer, 16, _TRUNCATE, W16("a%nb"), &written), -1);
  EXPECT_EQ(errno, EINVAL);
  // Had "%n" been carried out, the count of 1 for the 'a' before it would be stored here.
  EXPECT_EQ(written, 0);
}

}  // namespace
