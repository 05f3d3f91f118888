#pragma once
// The Windows C runtime's wide-string functions over the 16-bit text type, with the Windows
// CRT's semantics.
#include <cstdarg>
#include "platform/posix/Win32Types.h"

#ifndef _TRUNCATE
#define _TRUNCATE (static_cast<size_t>(-1))
#endif

// Wide printf family: %s takes a wide string (%hs a narrow one), %c a wide character.
int _vsnwprintf_s(WCHAR* buffer, size_t sizeOfBuffer, size_t count, const WCHAR* format, va_list args);
errno_t wcscpy_s(WCHAR* destination, size_t sizeInWords, const WCHAR* source);
