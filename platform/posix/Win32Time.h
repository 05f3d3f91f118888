#pragma once
// Time for the native build: the Win32 file-time conversions and tick count, and the Windows
// C runtime's 64-bit time functions (struct tm is the C library's own).
// FILETIME counts 100 ns intervals since 1601-01-01 00:00:00 UTC; SYSTEMTIME holds calendar
// fields. Local time follows the zone of the TZ variable / the TZ database, read once.

#include <ctime>
#include "platform/posix/Win32Types.h"

BOOL WINAPI FileTimeToSystemTime(const FILETIME* fileTime, LPSYSTEMTIME systemTime);
BOOL WINAPI SystemTimeToFileTime(const SYSTEMTIME* systemTime, LPFILETIME fileTime);
// Local <-> UTC with the bias in force at the moment of the call, whatever the date converted.
BOOL WINAPI FileTimeToLocalFileTime(const FILETIME* fileTime, LPFILETIME localFileTime);
BOOL WINAPI LocalFileTimeToFileTime(const FILETIME* localFileTime, LPFILETIME fileTime);
// Milliseconds from a monotonic clock, wrapping at 2^32 (see TickHook.h for tests).
DWORD WINAPI GetTickCount();

// The largest value the 64-bit conversions accept, as the Windows C runtime defines it:
// 3000-12-31 23:59:59 on the Pacific clock, 3001-01-01 07:59:59 UTC.
#define _MAX__TIME64_T 32535244799LL

__time64_t _time64(__time64_t* result);
// Both give EINVAL with every field -1 for a value outside 0.._MAX__TIME64_T or a null
// value, and EINVAL with the record untouched for a null record.
errno_t _localtime64_s(struct tm* result, const __time64_t* time);
errno_t _gmtime64_s(struct tm* result, const __time64_t* time);
// Local fields -> value, normalising the record; -1 with EINVAL (record untouched) for a
// local year after 3000 or a value outside 0.._MAX__TIME64_T.
__time64_t _mktime64(struct tm* fields);
