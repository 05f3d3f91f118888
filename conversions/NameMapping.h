#pragma once
// POSIX name bytes <-> UTF-16 names, an exact round trip in both directions: the native
// layer carries every name of the disk in UTF-16 this way, and the host tool reads the
// plug-in's names back into the disk's bytes with it.

#include <string>
#include <string_view>

namespace vexa::conversions {

// POSIX name bytes -> UTF-16 (UTF-8 decoded; bytes that are not valid UTF-8 -> U+DC80..U+DCFF;
// the characters \ : * ? " < > | -> U+F000 + character). Never fails.
std::u16string PosixNameToWide(std::string_view bytes);
// The same, appended to a caller's string (listings reuse one buffer for every entry).
void AppendPosixNameAsWide(std::string_view bytes, std::u16string& wide);

// UTF-16 name -> POSIX bytes; the exact inverse of PosixNameToWide. Returns false for a lone
// surrogate that PosixNameToWide cannot produce (ERROR_INVALID_NAME for the native layer).
bool WideNameToPosix(std::u16string_view wide, std::string& bytes);

}  // namespace vexa::conversions
