#include "platform/posix/PlacedRead.h"

#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace vexa::posix {
namespace {

// The kernel copies file data with a string move that slows to a fraction of its speed on
// some processors when the destination runs less than kShortDistance bytes ahead of the
// source within a page, as a block from malloc (16 bytes past a page) does against file data
// read from a page boundary.
constexpr uintptr_t kPage = 4096;
constexpr uintptr_t kShortDistance = 32;
// Below this the copy is too short for its speed to matter.
constexpr size_t kShiftedMinimum = 64 * 1024;

}  // namespace

ssize_t PlacedRead(int fd, char* buffer, size_t count, off_t position) {
  if (count < kShiftedMinimum) return read(fd, buffer, count);
  const uintptr_t distance =
      (reinterpret_cast<uintptr_t>(buffer) - static_cast<uintptr_t>(position)) % kPage;
  if (distance == 0 || distance >= kShortDistance) return read(fd, buffer, count);
  // Read shift bytes further on, where the distance is twice the short one, the last shift
  // bytes into a small tail; then move the data back into place.
  const size_t shift = 2 * kShortDistance - distance;
  char tail[2 * kShortDistance];
  iovec parts[2] = {{buffer + shift, count - shift}, {tail, shift}};
  const ssize_t got = readv(fd, parts, 2);
  if (got <= 0) return got;
  const size_t head = std::min(static_cast<size_t>(got), count - shift);
  std::memmove(buffer, buffer + shift, head);
  std::memcpy(buffer + head, tail, static_cast<size_t>(got) - head);
  return got;
}

}  // namespace vexa::posix
