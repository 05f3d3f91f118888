#pragma once
// The blocks that the layer hands out to be released with LocalFree. Every block is
// registered, so that LocalFree can refuse a pointer it did not hand out instead of
// corrupting the heap.
#include <cstddef>
#include "platform/posix/Win32Types.h"

namespace vexa::posix {

// Null when memory is short.
HLOCAL LocalAllocate(size_t bytes);

}  // namespace vexa::posix
