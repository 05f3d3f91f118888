// GetTickCount over the monotonic clock, with the native test hook.
#include <atomic>
#include <ctime>
#include "platform/posix/TickHook.h"
#include "platform/posix/Win32Time.h"

namespace {
// Bit 32 set means "hooked"; the low 32 bits are the tick to report.
constexpr uint64_t kHooked = 1ull << 32;
std::atomic<uint64_t> g_hook{0};
}  // namespace

namespace vexa::posix {
void SetTickCountForTest(uint32_t tick) { g_hook.store(kHooked | tick); }
void ReleaseTickCountForTest() { g_hook.store(0); }
}  // namespace vexa::posix

DWORD WINAPI GetTickCount() {
  const uint64_t hook = g_hook.load(std::memory_order_relaxed);
  if (hook & kHooked) return static_cast<DWORD>(hook);
  struct timespec now {};
  clock_gettime(CLOCK_MONOTONIC, &now);
  const uint64_t ms = static_cast<uint64_t>(now.tv_sec) * 1000u + static_cast<uint64_t>(now.tv_nsec) / 1000000u;
  return static_cast<DWORD>(ms);
}
