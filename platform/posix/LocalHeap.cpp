/*
 * Pairs malloc with a registry of live blocks: LocalAllocate records each pointer, and LocalFree
 * erases the record under the same mutex before it releases the memory.
 */
#include "platform/posix/LocalHeap.h"

#include <cstdlib>
#include <mutex>
#include <new>
#include <unordered_set>
#include "platform/posix/Win32System.h"

namespace {

std::mutex g_lock;

std::unordered_set<void*>& Blocks() {
  static std::unordered_set<void*> blocks;  // released when the library unloads
  return blocks;
}

}  // namespace

namespace vexa::posix {

HLOCAL LocalAllocate(size_t bytes) {
  // malloc(0) may return null, which would read as a shortage.
  void* block = std::malloc(bytes == 0 ? 1 : bytes);
  if (block == nullptr) return nullptr;
  try {
    std::lock_guard<std::mutex> guard(g_lock);
    Blocks().insert(block);
  } catch (const std::bad_alloc&) {
    std::free(block);
    return nullptr;
  }
  return block;
}

}  // namespace vexa::posix

HLOCAL WINAPI LocalFree(HLOCAL block) {
  if (block == nullptr) return nullptr;
  {
    std::lock_guard<std::mutex> guard(g_lock);
    if (Blocks().erase(block) == 0) {
      SetLastError(ERROR_INVALID_HANDLE);
      return block;
    }
  }
  // Erased first: once freed, the address may be handed out and registered again by another
  // thread.
  std::free(block);
  return nullptr;
}
