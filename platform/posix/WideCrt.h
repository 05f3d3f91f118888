#pragma once
// The Windows C runtime's wide-string functions over the 16-bit text type, with the Windows
// CRT's semantics. Strings come from malloc and go back with free. Case mapping is that of
// the runtime's default "C" locale: ASCII letters only.
#include <cstdarg>
#include "platform/posix/Win32Types.h"

#ifndef _TRUNCATE
#define _TRUNCATE (static_cast<size_t>(-1))
#endif
// What the comparison functions return for a null argument.
#define _NLSCMPERROR 2147483647

// Null for a null string or when memory is short.
WCHAR* _wcsdup(const WCHAR* source);
// <0, 0 or >0 after mapping A-Z to a-z; _NLSCMPERROR (errno EINVAL) for a null argument.
int _wcsicmp(const WCHAR* first, const WCHAR* second);
// In place; EINVAL for a null string or a size of 0, EINVAL with the string emptied when it
// has no terminator within sizeInWords.
errno_t _wcsupr_s(WCHAR* text, size_t sizeInWords);
errno_t _wcslwr_s(WCHAR* text, size_t sizeInWords);
// The last occurrence of a character (the terminator for 0), or null.
const WCHAR* wcsrchr(const WCHAR* text, WCHAR character);
WCHAR* wcsrchr(WCHAR* text, WCHAR character);
// EINVAL for a null destination or a size of 0; EINVAL for a null source and ERANGE for a
// source that does not fit, both with the destination emptied.
errno_t wcscpy_s(WCHAR* destination, size_t sizeInWords, const WCHAR* source);

// Wide printf family: %s takes a wide string (%hs a narrow one, widened byte by byte), %c a
// wide character (%hc a narrow one); d i u o x X p with the flags - + space # 0, width and
// precision ('*' from the arguments), sizes h l (32 bits) ll I64 I32 I. At most count
// characters are written and the result is always terminated: with count _TRUNCATE, or count
// below sizeOfBuffer, longer output is cut (result -1); output that does not fit sizeOfBuffer
// otherwise empties the buffer (-1, errno ERANGE). Bad arguments or an unknown conversion
// (%n included) give -1 with errno EINVAL.
int _vsnwprintf_s(WCHAR* buffer, size_t sizeOfBuffer, size_t count, const WCHAR* format, va_list args);

// A name that begins with prefix and does not exist yet, in TMP when that names an existing
// folder, else in folder when that exists, else in the current folder; null when TMP and
// folder both name folders that do not exist. Released with free.
WCHAR* _wtempnam(const WCHAR* folder, const WCHAR* prefix);
// Completes a template that ends in six 'X': a letter from 'a' to 'z' and five digits of the
// process id, the first letter whose name does not exist. EINVAL for a bad template or size
// (emptied when the size is too small), EEXIST (emptied) when all 26 names exist.
errno_t _wmktemp_s(WCHAR* nameTemplate, size_t sizeInChars);
