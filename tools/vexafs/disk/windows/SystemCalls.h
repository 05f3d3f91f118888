#pragma once
// What the Windows build's system files share: text and time conversions and messages.

#include <windows.h>
#include <cstdint>
#include <string>

namespace vexafs::os {

std::wstring Wide(const std::string& utf8);
// An entry's path as the system is to take it: a path with a drive ("C:\...") becomes
// verbatim ("\\?\C:\..."), so that a name ending in a dot or a space, which the system
// otherwise drops, still names its own entry. Other paths are left as they are.
std::wstring EntryPath(const std::string& path);
// length -1: NUL-terminated.
std::string Narrow(const wchar_t* wide, int length = -1);
// "path: <the system's message for GetLastError()> (error N)".
std::string Reason(const std::string& path);
std::string SystemMessage(DWORD code);
// The path the system has for an open object, in verbatim form; empty when unknown.
std::wstring RealPath(HANDLE handle);
int64_t ToUnixSeconds(const FILETIME& time);
FILETIME ToFileTime(int64_t seconds);
// The system handle kept in a portable handle field.
inline HANDLE AsHandle(intptr_t handle) { return reinterpret_cast<HANDLE>(handle); }

}  // namespace vexafs::os
