#pragma once
// Text conversion between the system's UTF-16 and UTF-8, for the native layer, the host tool
// and the tests.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include "platform/WideChar.h"

namespace vexa::conversions {

using WideText = std::basic_string<wchar16>;

// UTF-16 -> UTF-8; a lone surrogate becomes U+FFFD.
std::string Utf8(const wchar16* text);
std::string Utf8(const WideText& text);
// The same, appended to out (no string of its own per call).
void AppendUtf8(std::string& out, const wchar16* text);

// The length of the well-formed UTF-8 sequence at text[i] (i < size) with its code point in
// c; 0 when the bytes there are not one. (Inline: the native layer decodes every name with it.)
inline size_t Utf8Sequence(std::string_view text, size_t i, uint32_t& c) {
  const auto lead = static_cast<unsigned char>(text[i]);
  size_t length;
  uint32_t minimum;
  if (lead < 0x80) { c = lead; return 1; }
  if (lead >= 0xC2 && lead <= 0xDF) { length = 2; c = lead & 0x1F; minimum = 0x80; }
  else if (lead >= 0xE0 && lead <= 0xEF) { length = 3; c = lead & 0x0F; minimum = 0x800; }
  else if (lead >= 0xF0 && lead <= 0xF4) { length = 4; c = lead & 0x07; minimum = 0x10000; }
  else return 0;
  if (i + length > text.size()) return 0;
  for (size_t k = 1; k < length; ++k) {
    const auto b = static_cast<unsigned char>(text[i + k]);
    if ((b & 0xC0) != 0x80) return 0;
    c = (c << 6) | (b & 0x3F);
  }
  if (c < minimum || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return 0;
  return length;
}

// c's UTF-8 form (c a code point that is no surrogate), appended to out.
void AppendCodePoint(std::string& out, uint32_t c);

// UTF-8 -> UTF-16; each byte that is not part of a well-formed sequence becomes U+FFFD.
WideText Utf16(const std::string& text);

}  // namespace vexa::conversions
