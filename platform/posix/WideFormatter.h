#pragma once
// The conversion engine of the wide printf family: formats into a buffer of a given capacity,
// counting the whole output even where it is cut.
#include <cstdarg>
#include <cstddef>
#include "platform/posix/Win32Types.h"

namespace vexa::posix {

// Writes at most capacity characters of the output (no terminator) and returns the length of
// the whole output, or -1 for a conversion the format may not use.
long long FormatWide(WCHAR* buffer, size_t capacity, const WCHAR* format, va_list args);

}  // namespace vexa::posix
