/*
 * Measures the leading run of zeros or data in kHoleBlock steps from the buffer's start.
 */
#include "tools/vexafs/disk/Holes.h"

#include <cstring>

namespace vexafs::os {

namespace {

bool IsBlockOfZeros(const char* block) {
  // The first byte is zero and each equals the next, so all are.
  return block[0] == 0 && std::memcmp(block, block + 1, kHoleBlock - 1) == 0;
}

}  // namespace

size_t ZeroBlocks(const char* data, size_t count) {
  size_t at = 0;
  while (count - at >= kHoleBlock && IsBlockOfZeros(data + at)) at += kHoleBlock;
  return at;
}

size_t DataBlocks(const char* data, size_t count) {
  size_t at = 0;
  // A tail shorter than a block counts as data, even 904 zeros.
  while (at < count && (count - at < kHoleBlock || !IsBlockOfZeros(data + at)))
    at += count - at < kHoleBlock ? count - at : kHoleBlock;
  return at;
}

}  // namespace vexafs::os
