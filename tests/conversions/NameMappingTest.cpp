// The name mapping between POSIX bytes and UTF-16 that the native layer and the tool share
// (plain C++: checked in both builds).
#include <gtest/gtest.h>

#include "conversions/NameMapping.h"

namespace vexa::conversions {
namespace {

struct NameCase {
  const char* what;
  std::string bytes;
  std::u16string wide;
};

const NameCase kNames[] = {
    {"ascii", "report.txt", u"report.txt"},
    {"two-byte utf-8", "caf\xC3\xA9", u"caf\u00E9"},
    {"three-byte utf-8", "\xE6\x96\x87", u"\u6587"},
    {"non-BMP character", "\xF0\x9F\x8E\xB5", u"\U0001F3B5"},
    {"forbidden characters", "a\\b:c*d?e\"f<g>h|i",
     u"a\uF05Cb\uF03Ac\uF02Ad\uF03Fe\uF022f\uF03Cg\uF03Eh\uF07Ci"},
    {"invalid byte", "x\xFFy", u"x\xDCFFy"},
    {"truncated sequence", "\xE6\x96", u"\xDCE6\xDC96"},
    {"overlong encoding", "\xC0\xAF", u"\xDCC0\xDCAF"},
    {"encoded surrogate", "\xED\xA0\x80", u"\xDCED\xDCA0\xDC80"},
    {"private code of a forbidden character", "\xEF\x80\xAA", u"\xDCEF\xDC80\xDCAA"},
    {"other private code", "\xEF\x81\x81", u"\uF041"},
    {"control character", "a\x01", u"a\u0001"},
};

TEST(NameMapping, BytesAndWideNamesMapBothWays) {
  for (const NameCase& c : kNames) {
    EXPECT_EQ(PosixNameToWide(c.bytes), c.wide) << c.what;
    std::string back;
    EXPECT_TRUE(WideNameToPosix(c.wide, back)) << c.what;
    EXPECT_EQ(back, c.bytes) << c.what;
  }
}

TEST(NameMapping, EveryByteSequenceRoundTrips) {
  // All two-byte sequences and a sweep of three-byte ones around the interesting ranges.
  for (int a = 1; a < 256; ++a) {
    for (int b = 1; b < 256; ++b) {
      const std::string bytes{static_cast<char>(a), static_cast<char>(b)};
      std::string back;
      ASSERT_TRUE(WideNameToPosix(PosixNameToWide(bytes), back)) << a << " " << b;
      ASSERT_EQ(back, bytes) << a << " " << b;
    }
  }
  for (int b = 0x80; b < 0xC0; ++b) {
    for (int lead : {0xE0, 0xED, 0xEF, 0xF0, 0xF4}) {
      const std::string bytes{static_cast<char>(lead), static_cast<char>(b), '\x80'};
      std::string back;
      ASSERT_TRUE(WideNameToPosix(PosixNameToWide(bytes), back));
      ASSERT_EQ(back, bytes) << lead << " " << b;
    }
  }
}

TEST(NameMapping, WideNamesNoPosixNameProducesAreRefused) {
  const std::u16string refused[] = {
      u"lone\xD800high", u"\xDC41low", u"end\xDBFF", u"a*b", u"a:b", u"a|b",
      // raw-byte surrogates that spell valid UTF-8 would come back as another name
      u"\xDCC3\xDCA9",
  };
  for (const std::u16string& wide : refused) {
    std::string bytes;
    EXPECT_FALSE(WideNameToPosix(wide, bytes));
  }
}

}  // namespace
}  // namespace vexa::conversions
