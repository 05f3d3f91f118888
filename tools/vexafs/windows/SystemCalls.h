#pragma once
// What the Windows build's system files share: text and time conversions and messages.

#include <windows.h>
#include <cstdint>
#include <string>

namespace vexa::host::os {

std::wstring Wide(const std::string& utf8);
// length -1: NUL-terminated.
std::string Narrow(const wchar_t* wide, int length = -1);
// "path: <the system's message for GetLastError()> (error N)".
std::string Reason(const std::string& path);
std::string SystemMessage(DWORD code);
int64_t ToUnixSeconds(const FILETIME& time);
FILETIME ToFileTime(int64_t seconds);

}  // namespace vexa::host::os
