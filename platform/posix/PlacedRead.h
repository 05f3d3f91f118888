#pragma once
// read(2) into a caller's buffer, arranged so that the kernel's copy runs at full speed.
#include <sys/types.h>

#include <cstddef>

namespace vexa::posix {

// Reads up to count bytes from fd at its position into buffer, as read(2) does: the bytes
// read (the data at the start of buffer, in order), 0 at the end of the file, or -1 with
// errno set. position is where fd stands, as far as the caller knows: it decides only how
// the read is placed, never what is read.
ssize_t PlacedRead(int fd, char* buffer, size_t count, off_t position);

}  // namespace vexa::posix
