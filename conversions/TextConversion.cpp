/*
 * Converts text between UTF-16 and UTF-8, putting U+FFFD in place of whatever is malformed, so a
 * conversion never reports failure but may not round-trip. Both Utf8 overloads end in AppendUtf8,
 * which shares the byte encoder PutCodePoint with AppendCodePoint. Utf16 goes the other way, one
 * Utf8Sequence at a time.
 */
#include "conversions/TextConversion.h"

namespace vexa::conversions {

namespace {

constexpr uint32_t kReplacement = 0xFFFD;

// Writes c's UTF-8 form at out; returns the end.
char* PutCodePoint(char* out, uint32_t c) {
  if (c < 0x80) {
    *out++ = static_cast<char>(c);
  } else if (c < 0x800) {
    *out++ = static_cast<char>(0xC0 | (c >> 6));
    *out++ = static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    *out++ = static_cast<char>(0xE0 | (c >> 12));
    *out++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    *out++ = static_cast<char>(0x80 | (c & 0x3F));
  } else {
    *out++ = static_cast<char>(0xF0 | (c >> 18));
    *out++ = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    *out++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    *out++ = static_cast<char>(0x80 | (c & 0x3F));
  }
  return out;
}

bool IsHigh(uint32_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLow(uint32_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

}  // namespace

std::string Utf8(const wchar16* text) {
  std::string out;
  AppendUtf8(out, text);
  return out;
}

// Adds to what the string already holds; a null text adds nothing.
void AppendUtf8(std::string& out, const wchar16* text) {
  if (text == nullptr) return;
  // Converted a block at a time through a small buffer (at most 4 bytes per code unit pair,
  // 3 per lone unit), so that the string grows once per block, not once per byte.
  char block[1024];
  char* end = block;
  for (size_t i = 0; text[i] != 0; ++i) {
    // Flushes while fewer than 4 bytes are free, since the longest code point needs 4 and the
    // writes below check no bounds.
    if (end > block + sizeof block - 4) {
      out.append(block, static_cast<size_t>(end - block));
      end = block;
    }
    uint32_t c = static_cast<uint16_t>(text[i]);
    if (c < 0x80) {
      *end++ = static_cast<char>(c);
      continue;
    }
    // Reading one unit ahead stays inside the text: the current unit is not the terminator, so the
    // next is at worst the terminator.
    const uint32_t next = static_cast<uint16_t>(text[i + 1]);
    if (IsHigh(c) && IsLow(next)) {
      // For example, D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
      c = 0x10000 + ((c - 0xD800) << 10) + (next - 0xDC00);
      ++i;
    } else if (IsHigh(c) || IsLow(c)) {
      c = kReplacement;
    }
    end = PutCodePoint(end, c);
  }
  out.append(block, static_cast<size_t>(end - block));
}

// Encodes c as given, without replacing surrogates, so the caller must rule them out.
void AppendCodePoint(std::string& out, uint32_t c) {
  char bytes[4];
  out.append(bytes, static_cast<size_t>(PutCodePoint(bytes, c) - bytes));
}

// Goes through the terminated form, so the text ends at its first zero unit.
std::string Utf8(const WideText& text) { return Utf8(text.c_str()); }

WideText Utf16(const std::string& text) {
  WideText out;
  for (size_t i = 0; i < text.size();) {
    uint32_t c = 0;
    const size_t length = Utf8Sequence(text, i, c);
    // A malformed sequence advances by one byte, so the loop always moves on and decoding resumes
    // at the very next byte.
    i += length > 0 ? length : 1;
    if (length == 0) c = kReplacement;
    if (c >= 0x10000) {
      c -= 0x10000;
      out += static_cast<wchar16>(0xD800 + (c >> 10));
      out += static_cast<wchar16>(0xDC00 + (c & 0x3FF));
    } else {
      out += static_cast<wchar16>(c);
    }
  }
  return out;
}

}  // namespace vexa::conversions
