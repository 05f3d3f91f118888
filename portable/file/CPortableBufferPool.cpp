#include "portable/file/CPortableBufferPool.h"

#include <cstdlib>
#include "platform/Win32.h"

namespace {
struct Slot {
  unsigned char* address;
  uint32_t inUse;
};

// Zero-initialised static state: no constructor has to run before the first Acquire.
struct PoolState {
  // Room for five page-aligned buffers whatever the alignment of the region itself.
  unsigned char memory[CPortableBufferPool::kBufferBytes * (CPortableBufferPool::kBufferCount + 1)];
  Slot slots[CPortableBufferPool::kBufferCount];
  int32_t slotCount;
  uint32_t initialised;
};
PoolState g_pool;

void Initialise() {
  SYSTEM_INFO info;
  GetSystemInfo(&info);
  const uintptr_t page = info.dwPageSize;
  uintptr_t start = reinterpret_cast<uintptr_t>(g_pool.memory);
  if (page > 0 && page <= CPortableBufferPool::kBufferBytes) start = (start + page - 1) / page * page;
  for (int32_t i = 0; i < CPortableBufferPool::kBufferCount; ++i)
    g_pool.slots[i] = Slot{reinterpret_cast<unsigned char*>(start) + i * CPortableBufferPool::kBufferBytes, 0};
  g_pool.slotCount = CPortableBufferPool::kBufferCount;
}

// After this every Acquire finds no slot; buffers still held are simply forgotten.
void TearDown() { g_pool.slotCount = 0; }

// Registered once when the library is loaded, so that the pool is emptied at its unload or at
// process exit.
const int g_tearDownRegistered = std::atexit(TearDown);
}  // namespace

void* CPortableBufferPool::Acquire() {
  if (g_pool.initialised == 0) {
    g_pool.initialised = 1;
    Initialise();
  }
  for (int32_t i = 0; i < g_pool.slotCount; ++i) {
    Slot& slot = g_pool.slots[i];
    if (slot.inUse == 0 && slot.address != nullptr) {
      slot.inUse = 1;
      return slot.address;
    }
  }
  return nullptr;
}

void CPortableBufferPool::Release(void* buffer) {
  for (int32_t i = 0; i < g_pool.slotCount; ++i) {
    Slot& slot = g_pool.slots[i];
    if (slot.inUse != 0 && slot.address == buffer) {
      slot.inUse = 0;
      return;
    }
  }
}
