#include "platform/posix/HandleTable.h"

#include <atomic>
#include <mutex>
#include <new>
#include <vector>

namespace vexa::posix {
namespace {

// Handles are looked up on every read, seek and listing step, from any thread, so a lookup
// takes no lock: the table is an array of slots in chunks that never move, and a handle names
// its slot and the slot's generation at registration. Registration and removal (one per open
// and close) take the lock; they change only their own slot, which a lookup of another handle
// never reads. A removed handle's slot is used again under a new generation, so a stale
// handle stays recognised.
constexpr size_t kChunkBits = 10;
constexpr size_t kChunkSize = size_t{1} << kChunkBits;
constexpr size_t kChunkCount = 16384;  // 16 Mi handles at once, as many as Windows allows
constexpr uintptr_t kFirstValue = 0x100;  // values are multiples of 4, as Windows gives them

struct Slot {
  std::atomic<uint32_t> generation{0};  // 0 while the slot is free
  uint32_t lastGeneration = 0;          // under the lock
  std::shared_ptr<HandleObject> object;
};

struct Table {
  std::mutex lock;
  std::atomic<Slot*> chunks[kChunkCount] = {};
  std::vector<uint32_t> freeSlots;
  uint32_t slotsUsed = 0;

  ~Table() {
    for (std::atomic<Slot*>& chunk : chunks) delete[] chunk.load();
  }
};

Table& TheTable() {
  // Destroyed at exit or unload, after everything that was built after the first handle.
  static Table table;
  return table;
}

HANDLE ValueOf(uint32_t index, uint32_t generation) {
  const uintptr_t low = kFirstValue + (static_cast<uintptr_t>(index) << 2);
  return reinterpret_cast<HANDLE>((static_cast<uintptr_t>(generation) << 32) | low);
}

// The slot a handle names when its generation is current, else null.
Slot* LiveSlot(Table& table, HANDLE handle) {
  const uintptr_t value = reinterpret_cast<uintptr_t>(handle);
  const uintptr_t low = value & 0xFFFFFFFFu;
  const uint32_t generation = static_cast<uint32_t>(value >> 32);
  if (generation == 0 || low < kFirstValue || (low & 3) != 0) return nullptr;
  const uintptr_t index = (low - kFirstValue) >> 2;
  if (index >= kChunkCount * kChunkSize) return nullptr;
  Slot* chunk = table.chunks[index >> kChunkBits].load(std::memory_order_acquire);
  if (chunk == nullptr) return nullptr;
  Slot& slot = chunk[index & (kChunkSize - 1)];
  return slot.generation.load(std::memory_order_acquire) == generation ? &slot : nullptr;
}

}  // namespace

HANDLE RegisterHandle(std::shared_ptr<HandleObject> object) {
  Table& table = TheTable();
  std::lock_guard<std::mutex> guard(table.lock);
  uint32_t index;
  if (!table.freeSlots.empty()) {
    index = table.freeSlots.back();
    table.freeSlots.pop_back();
  } else {
    if (table.slotsUsed == kChunkCount * kChunkSize) throw std::bad_alloc();
    index = table.slotsUsed++;
    std::atomic<Slot*>& chunk = table.chunks[index >> kChunkBits];
    if (chunk.load(std::memory_order_relaxed) == nullptr) chunk.store(new Slot[kChunkSize], std::memory_order_release);
  }
  Slot& slot = table.chunks[index >> kChunkBits].load(std::memory_order_relaxed)[index & (kChunkSize - 1)];
  slot.lastGeneration = slot.lastGeneration == UINT32_MAX ? 1 : slot.lastGeneration + 1;
  slot.object = std::move(object);
  slot.generation.store(slot.lastGeneration, std::memory_order_release);
  return ValueOf(index, slot.lastGeneration);
}

std::shared_ptr<HandleObject> LookupHandle(HANDLE handle) {
  Slot* slot = LiveSlot(TheTable(), handle);
  return slot != nullptr ? slot->object : nullptr;
}

std::shared_ptr<HandleObject> UnregisterHandle(HANDLE handle) {
  Table& table = TheTable();
  std::lock_guard<std::mutex> guard(table.lock);
  Slot* slot = LiveSlot(table, handle);
  if (slot == nullptr) return nullptr;
  slot->generation.store(0, std::memory_order_release);
  std::shared_ptr<HandleObject> object = std::move(slot->object);
  const uintptr_t low = reinterpret_cast<uintptr_t>(handle) & 0xFFFFFFFFu;
  table.freeSlots.push_back(static_cast<uint32_t>((low - kFirstValue) >> 2));
  return object;
}

}  // namespace vexa::posix
