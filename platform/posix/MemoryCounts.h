#pragma once
// Memory figures of the machine, and their reduction to the 32-bit record that a 32-bit
// Windows program sees (kept apart from the /proc reading so the clamping can be tested).
#include <cstdint>
#include "platform/posix/Win32System.h"

namespace vexa::posix {

struct MemoryCounts {
  uint64_t totalPhysical;
  uint64_t availablePhysical;
  uint64_t totalSwap;
  uint64_t freeSwap;
};

// False when the figures cannot be read.
bool ReadMemoryCounts(MemoryCounts& counts);

// Physical and virtual sizes stop at 2 GB - 1 and page-file sizes at 4 GB - 1, as Windows
// reports them to a program that is not large-address aware.
MEMORYSTATUS MemoryStatusFrom(const MemoryCounts& counts);

}  // namespace vexa::posix
