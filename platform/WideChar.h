#pragma once
// The system's one text type: 16-bit UTF-16 code units on both targets.
// Windows: wchar_t (16 bits there). Native: char16_t, since wchar_t is 32 bits on Linux.
// Every count, index and capacity of the system's text is in these code units.
// W16("text") writes a literal of this type.

// (Also read by C hosts, through the plug-in's exports header.)
#if !defined(__cplusplus)
#include <stddef.h>
#include <uchar.h>
#endif

#if defined(_WIN32)
typedef wchar_t wchar16;
#define W16(text) L##text
#else
typedef char16_t wchar16;
#define W16(text) u##text
#endif

#if defined(__cplusplus)
static_assert(sizeof(wchar16) == 2, "the system's text type is 16 bits wide");
#else
_Static_assert(sizeof(wchar16) == 2, "the system's text type is 16 bits wide");
#endif
