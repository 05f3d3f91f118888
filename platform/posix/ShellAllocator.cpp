/*
 * Hands out malloc blocks through IMalloc and keeps the address of each live one in a
 * mutex-guarded set, which Free and DidAlloc consult before a pointer is accepted as the
 * allocator's own.
 */
#include "platform/posix/ShellAllocator.h"

#include <cstdlib>
#include <mutex>
#include <new>
#include <unordered_set>

namespace vexa::posix {
namespace {

// Every block is registered, so that a foreign pointer is recognised instead of freed.
class CShellAllocator final : public IMalloc {
 public:
  ULONG AddRef() override { return 1; }
  ULONG Release() override { return 1; }

  void* Alloc(SIZE_T bytes) override {
    void* block = std::malloc(bytes == 0 ? 1 : bytes);
    if (block == nullptr) return nullptr;
    try {
      std::lock_guard<std::mutex> guard(m_lock);
      m_blocks.insert(block);
    } catch (const std::bad_alloc&) {
      // An unregistered block could never be released through Free, so it goes back at once.
      std::free(block);
      return nullptr;
    }
    return block;
  }

  void Free(void* block) override {
    if (block == nullptr) return;
    {
      std::lock_guard<std::mutex> guard(m_lock);
      // The address leaves the set before the memory is freed: afterwards malloc may give it to
      // another thread, whose new registration a late erase would remove.
      if (m_blocks.erase(block) == 0) return;
    }
    std::free(block);
  }

  int DidAlloc(void* block) override {
    std::lock_guard<std::mutex> guard(m_lock);
    return m_blocks.count(block) != 0 ? 1 : 0;
  }

 private:
  std::mutex m_lock;
  std::unordered_set<void*> m_blocks;
};

}  // namespace

IMalloc& ShellAllocator() {
  static CShellAllocator allocator;  // released when the library unloads
  return allocator;
}

}  // namespace vexa::posix
