#pragma once
// Text conversion between the plug-in's UTF-16 and the tool's UTF-8.

#include <string>
#include "platform/WideChar.h"

namespace vexa::host {

using WideText = std::basic_string<wchar16>;

// UTF-16 -> UTF-8; a lone surrogate becomes U+FFFD.
std::string Utf8(const wchar16* text);
std::string Utf8(const WideText& text);
// The same, appended to out (no string of its own per call).
void AppendUtf8(std::string& out, const wchar16* text);

// UTF-8 -> UTF-16; a malformed byte sequence becomes U+FFFD.
WideText Utf16(const std::string& text);

}  // namespace vexa::host
