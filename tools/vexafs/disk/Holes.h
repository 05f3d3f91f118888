#pragma once
// How a file with holes is written: its content in runs of whole blocks of zeros, which are
// skipped, and of data up to the next such block, which is written.

#include <cstddef>

namespace vexafs::os {

constexpr size_t kHoleBlock = 4096;

// The length of the leading part of data (count bytes) made of whole blocks of zeros.
size_t ZeroBlocks(const char* data, size_t count);
// The length of the leading part of data up to its first whole block of zeros.
size_t DataBlocks(const char* data, size_t count);

}  // namespace vexafs::os
