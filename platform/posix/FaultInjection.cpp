#include "platform/posix/FaultInjection.h"

#include <atomic>
#include <mutex>

namespace vexa::posix {
namespace {

constexpr int kPoints = 5;

struct Faults {
  std::atomic<bool> armed{false};
  std::mutex lock;
  unsigned countdown[kPoints] = {};
  unsigned repeats[kPoints] = {};  // failures still to come once the countdown ends
  DWORD error[kPoints] = {};
  std::atomic<unsigned> calls[kPoints] = {};
};

Faults g_faults;

}  // namespace

void InjectFault(FaultPoint point, unsigned nth, DWORD error, unsigned times) {
  std::lock_guard<std::mutex> guard(g_faults.lock);
  g_faults.countdown[static_cast<int>(point)] = nth;
  g_faults.repeats[static_cast<int>(point)] = nth != 0 && times > 1 ? times - 1 : 0;
  g_faults.error[static_cast<int>(point)] = error;
  bool any = false;
  for (unsigned left : g_faults.countdown) any = any || left != 0;
  g_faults.armed = any;
}

void ClearFaults() {
  for (int point = 0; point < kPoints; ++point) InjectFault(static_cast<FaultPoint>(point), 0, 0);
}

unsigned CountedCalls(FaultPoint point) {
  return g_faults.calls[static_cast<int>(point)].load(std::memory_order_relaxed);
}

void ResetCallCounts() {
  for (std::atomic<unsigned>& count : g_faults.calls) count.store(0, std::memory_order_relaxed);
}

bool FailsByInjection(FaultPoint point) {
  g_faults.calls[static_cast<int>(point)].fetch_add(1, std::memory_order_relaxed);
  if (!g_faults.armed.load(std::memory_order_relaxed)) return false;
  std::lock_guard<std::mutex> guard(g_faults.lock);
  unsigned& left = g_faults.countdown[static_cast<int>(point)];
  if (left == 0 || --left != 0) return false;
  unsigned& repeats = g_faults.repeats[static_cast<int>(point)];
  if (repeats > 0) {
    --repeats;
    left = 1;  // the next call of the kind fails too
  }
  SetLastError(g_faults.error[static_cast<int>(point)]);
  return true;
}

}  // namespace vexa::posix
