#pragma once
// The process-wide pool of the five page-aligned 128 KiB buffers that all unbuffered files
// share. The buffers lie in static memory and are reused; nothing is allocated per transfer.
// Set up on the first Acquire; emptied when the library unloads or the process exits.

#include <cstdint>

class CPortableBufferPool {
 public:
  static constexpr uint32_t kBufferBytes = 0x20000;
  static constexpr int32_t kBufferCount = 5;

  // A free buffer, or null when all are in use.
  static void* Acquire();
  // Gives a buffer back; an address that is not an in-use buffer of the pool is ignored.
  static void Release(void* buffer);
};
