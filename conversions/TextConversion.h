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
// c; 0 when the bytes there are not one.
size_t Utf8Sequence(std::string_view text, size_t i, uint32_t& c);

// c's UTF-8 form (c a code point that is no surrogate), appended to out.
void AppendCodePoint(std::string& out, uint32_t c);

// UTF-8 -> UTF-16; each byte that is not part of a well-formed sequence becomes U+FFFD.
WideText Utf16(const std::string& text);

}  // namespace vexa::conversions
