/*
 * Converts between UTF-16 and UTF-8, putting U+FFFD in place of what cannot be decoded instead of
 * failing, so malformed input does not survive a round trip. Both Utf8 forms end in AppendUtf8,
 * which stops at the first zero unit, while Utf16 goes by the string's size.
 */
#include "tools/vexafs/Text.h"

namespace vexa::host {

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

// Decodes one UTF-8 sequence at text[i]; advances i. Returns kReplacement when malformed.
uint32_t DecodeUtf8(const std::string& text, size_t& i) {
  // i moves past the lead before any check, so each call consumes at least one byte and the loop
  // in Utf16 ends.
  const auto lead = static_cast<unsigned char>(text[i++]);
  if (lead < 0x80) return lead;
  size_t extra;
  uint32_t c;
  uint32_t minimum;
  if ((lead & 0xE0) == 0xC0) { extra = 1; c = lead & 0x1F; minimum = 0x80; }
  else if ((lead & 0xF0) == 0xE0) { extra = 2; c = lead & 0x0F; minimum = 0x800; }
  else if ((lead & 0xF8) == 0xF0) { extra = 3; c = lead & 0x07; minimum = 0x10000; }
  else return kReplacement;
  for (size_t k = 0; k < extra; ++k) {
    // The byte that breaks the sequence is left unread and decoded on its own next: E2 82 41 gives
    // U+FFFD and then "A".
    if (i >= text.size() || (static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) return kReplacement;
    c = (c << 6) | (static_cast<unsigned char>(text[i++]) & 0x3F);
  }
  // Here the whole sequence has been consumed, so the overlong C0 AF gives a single U+FFFD.
  if (c < minimum || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return kReplacement;
  return c;
}

}  // namespace

std::string Utf8(const wchar16* text) {
  std::string out;
  AppendUtf8(out, text);
  return out;
}

void AppendUtf8(std::string& out, const wchar16* text) {
  if (text == nullptr) return;
  // Converted a block at a time through a small buffer (at most 4 bytes per code unit pair,
  // 3 per lone unit), so that the string grows once per block, not once per byte.
  char block[1024];
  char* end = block;
  for (size_t i = 0; text[i] != 0; ++i) {
    // One round writes at most 4 bytes; with 1020 used, the longest form still fits exactly.
    if (end > block + sizeof block - 4) {
      out.append(block, static_cast<size_t>(end - block));
      end = block;
    }
    uint32_t c = static_cast<uint16_t>(text[i]);
    if (c < 0x80) {
      *end++ = static_cast<char>(c);
      continue;
    }
    // Looking ahead stays in bounds: text[i] is not the terminator, so text[i + 1] is at most the
    // terminator, which is no low surrogate.
    const uint32_t next = static_cast<uint16_t>(text[i + 1]);
    if (IsHigh(c) && IsLow(next)) {
      // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
      c = 0x10000 + ((c - 0xD800) << 10) + (next - 0xDC00);
      ++i;
    } else if (IsHigh(c) || IsLow(c)) {
      c = kReplacement;
    }
    end = PutCodePoint(end, c);
  }
  out.append(block, static_cast<size_t>(end - block));
}

std::string Utf8(const WideText& text) { return Utf8(text.c_str()); }

WideText Utf16(const std::string& text) {
  WideText out;
  for (size_t i = 0; i < text.size();) {
    uint32_t c = DecodeUtf8(text, i);
    if (c >= 0x10000) {
      // Reverses the pairing in AppendUtf8: the remaining 20 bits split into an upper and a lower
      // ten, so 0x1F600 becomes D83D DE00 again.
      c -= 0x10000;
      out += static_cast<wchar16>(0xD800 + (c >> 10));
      out += static_cast<wchar16>(0xDC00 + (c & 0x3FF));
    } else {
      out += static_cast<wchar16>(c);
    }
  }
  return out;
}

}  // namespace vexa::host
