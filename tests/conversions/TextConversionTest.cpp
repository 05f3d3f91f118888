// UTF-16 <-> UTF-8 as the tool shows names and the tests compare them: well-formed text both
// ways, and each malformed unit or byte replaced by U+FFFD, never dropped or passed through.
#include <gtest/gtest.h>

#include "conversions/TextConversion.h"

namespace vexa::conversions {
namespace {

struct WideCase {
  const char* what;
  WideText wide;
  std::string utf8;
};

// Each unpaired surrogate becomes one U+FFFD, bytes EF BF BD, so a reversed pair gives two. The
// literal before "b" is split because b is a hex digit and would otherwise be read as part of the
// escape.
const WideCase kWide[] = {
    {"empty", WideText(), ""},
    {"ascii", W16("report.txt"), "report.txt"},
    {"two-byte", W16("caf\u00E9"), "caf\xC3\xA9"},
    {"three-byte", W16("\u6587"), "\xE6\x96\x87"},
    {"surrogate pair", W16("\U0001F3B5"), "\xF0\x9F\x8E\xB5"},
    {"lone high surrogate", WideText{'a', static_cast<wchar16>(0xD800), 'b'}, "a\xEF\xBF\xBD" "b"},
    {"lone low surrogate", WideText{static_cast<wchar16>(0xDC41)}, "\xEF\xBF\xBD"},
    {"high surrogate at the end", WideText{'x', static_cast<wchar16>(0xDBFF)}, "x\xEF\xBF\xBD"},
    {"pair reversed", WideText{static_cast<wchar16>(0xDC00), static_cast<wchar16>(0xD800)},
     "\xEF\xBF\xBD\xEF\xBF\xBD"},
};

TEST(TextConversion, WideTextToUtf8) {
  for (const WideCase& c : kWide) {
    EXPECT_EQ(Utf8(c.wide), c.utf8) << c.what;
    // The leading "<" shows that AppendUtf8 keeps the text already there.
    std::string appended = "<";
    AppendUtf8(appended, c.wide.c_str());
    EXPECT_EQ(appended, "<" + c.utf8) << c.what;
  }
  EXPECT_EQ(Utf8(static_cast<const wchar16*>(nullptr)), "");
}

// The text comes to 10,000 UTF-8 bytes, 1,000 characters of four bytes and 2,000 of three. A
// character cut at a block's edge would come out as replacements and break the comparison in
// either direction.
TEST(TextConversion, LongTextCrossesTheConversionBlocks) {
  // Four-byte characters and three-byte ones at every offset of the converter's block.
  WideText wide;
  std::string utf8;
  for (int i = 0; i < 3000; ++i) {
    if (i % 3 == 0) {
      wide += W16("\U0001F3B5");
      utf8 += "\xF0\x9F\x8E\xB5";
    } else {
      wide += W16("\u6587");
      utf8 += "\xE6\x96\x87";
    }
  }
  EXPECT_EQ(Utf8(wide), utf8);
  EXPECT_EQ(Utf16(utf8), wide);
}

struct Utf8Case {
  const char* what;
  std::string utf8;
  WideText wide;
};

const wchar16 kFFFD = static_cast<wchar16>(0xFFFD);
// Replacement goes byte by byte here, not once per sequence: ED A0 80 gives three U+FFFD and F4 90
// 80 80 gives four.
const Utf8Case kUtf8[] = {
    {"well-formed", "caf\xC3\xA9 \xF0\x9F\x8E\xB5", W16("caf\u00E9 \U0001F3B5")},
    {"invalid byte", "x\xFFy", WideText{'x', kFFFD, 'y'}},
    {"truncated sequence", "\xE6\x96", WideText{kFFFD, kFFFD}},
    {"overlong encoding", "\xC0\xAF", WideText{kFFFD, kFFFD}},
    {"encoded surrogate", "\xED\xA0\x80", WideText{kFFFD, kFFFD, kFFFD}},
    {"past U+10FFFF", "\xF4\x90\x80\x80", WideText{kFFFD, kFFFD, kFFFD, kFFFD}},
};

// Checked in this direction only, since U+FFFD no longer tells which byte it replaced.
TEST(TextConversion, Utf8ToWideText) {
  for (const Utf8Case& c : kUtf8) EXPECT_EQ(Utf16(c.utf8), c.wide) << c.what;
}

// The values sit at the edges where the encoded length changes: 0x7FF is the last of two bytes,
// 0x800 the first of three, 0x10000 the first of four, and 0x10FFFF the last code point.
TEST(TextConversion, CodePointsAppendAsUtf8) {
  const struct {
    uint32_t c;
    std::string utf8;
  } cases[] = {{0x41, "A"}, {0x7FF, "\xDF\xBF"}, {0x800, "\xE0\xA0\x80"}, {0xFFFF, "\xEF\xBF\xBF"},
               {0x10000, "\xF0\x90\x80\x80"}, {0x10FFFF, "\xF4\x8F\xBF\xBF"}};
  for (const auto& c : cases) {
    std::string out = "-";
    AppendCodePoint(out, c.c);
    EXPECT_EQ(out, "-" + c.utf8) << c.c;
    uint32_t back = 0;
    // Utf8Sequence returns the number of bytes it read at the offset and stores the decoded code
    // point in back.
    EXPECT_EQ(Utf8Sequence(c.utf8, 0, back), c.utf8.size()) << c.c;
    EXPECT_EQ(back, c.c);
  }
}

}  // namespace
}  // namespace vexa::conversions
