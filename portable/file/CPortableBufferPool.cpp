#include "portable/file/CPortableBufferPool.h"

#include <atomic>
#include <cstdlib>
#include "platform/Win32.h"

namespace {
// Zero-initialised static state: no constructor has to run before the first Acquire. Files on
// different threads take and give back buffers at the same time, so each slot's use is one
// atomic flag and no lock is taken.
struct PoolState {
  // Room for five page-aligned buffers whatever the alignment of the region itself.
  unsigned char memory[CPortableBufferPool::kBufferBytes * (CPortableBufferPool::kBufferCount + 1)];
  std::atomic<uint32_t> inUse[CPortableBufferPool::kBufferCount];
  std::atomic<int32_t> slotCount;
};
PoolState g_pool;

// The first page boundary of the region, worked out once.
unsigned char* FirstBuffer() {
  static unsigned char* const first = [] {
    SYSTEM_INFO info;
    GetSystemInfo(&info);
    const uintptr_t page = info.dwPageSize;
    uintptr_t start = reinterpret_cast<uintptr_t>(g_pool.memory);
    if (page > 0 && page <= CPortableBufferPool::kBufferBytes) start = (start + page - 1) / page * page;
    return reinterpret_cast<unsigned char*>(start);
  }();
  return first;
}

unsigned char* BufferAt(int32_t slot) { return FirstBuffer() + slot * CPortableBufferPool::kBufferBytes; }

// Sets the pool up on the first Acquire, once.
void SetUpOnce() {
  static const bool setUp = [] {
    FirstBuffer();
    g_pool.slotCount.store(CPortableBufferPool::kBufferCount, std::memory_order_release);
    return true;
  }();
  (void)setUp;
}

// After this every Acquire finds no slot; buffers still held are simply forgotten.
void TearDown() { g_pool.slotCount.store(0, std::memory_order_release); }

// Registered once when the library is loaded, so that the pool is emptied at its unload or at
// process exit.
const int g_tearDownRegistered = std::atexit(TearDown);
}  // namespace

void* CPortableBufferPool::Acquire() {
  SetUpOnce();
  const int32_t count = g_pool.slotCount.load(std::memory_order_acquire);
  for (int32_t i = 0; i < count; ++i) {
    uint32_t free = 0;
    if (g_pool.inUse[i].compare_exchange_strong(free, 1, std::memory_order_acq_rel)) return BufferAt(i);
  }
  return nullptr;
}

void CPortableBufferPool::Release(void* buffer) {
  const int32_t count = g_pool.slotCount.load(std::memory_order_acquire);
  for (int32_t i = 0; i < count; ++i) {
    if (BufferAt(i) == buffer) {
      g_pool.inUse[i].store(0, std::memory_order_release);
      return;
    }
  }
}
