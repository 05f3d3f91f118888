#pragma once
// Text conversion between the plug-in's UTF-16 and the tool's UTF-8.

#include <string>
#include "platform/WideChar.h"

namespace vexa::host {

using WideText = std::basic_string<wchar16>;

// UTF-16 -> UTF-8; a lone surrogate becomes U+FFFD.
std::string Utf8(const wchar16* text);
std::string Utf8(const WideText& text);

// UTF-8 -> UTF-16; a malformed byte sequence becomes U+FFFD.
WideText Utf16(const std::string& text);

}  // namespace vexa::host
