/*
 * Counts the layer's calls by kind and makes chosen ones fail, and can slow calls down like a
 * remote disk. InjectFault arms a countdown for a kind; FailsByInjection, asked on each call, runs
 * it down and sets the error when it ends. The countdowns are guarded by a lock, while the counts
 * and the armed flag are atomics, read without it.
 */
#include "platform/posix/FaultInjection.h"

#include <time.h>

#include <atomic>
#include <cstdlib>
#include <mutex>

namespace vexa::posix {
namespace {

// The number of FaultPoint values, which index the arrays below; a new kind must raise it.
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
  // With nth 3 and times 2, two calls pass, the third fails and puts the countdown back to 1, and
  // the fourth fails and ends it.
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
  // Zero is tested before the decrement, since an unsigned countdown would wrap.
  if (left == 0 || --left != 0) return false;
  unsigned& repeats = g_faults.repeats[static_cast<int>(point)];
  if (repeats > 0) {
    --repeats;
    left = 1;  // the next call of the kind fails too
  }
  SetLastError(g_faults.error[static_cast<int>(point)]);
  return true;
}

void WaitAsRemote() {
  static const long wait = [] {
    const char* text = std::getenv("VEXA_CALL_WAIT_US");
    return text != nullptr ? std::strtol(text, nullptr, 10) : 0L;
  }();
  if (wait <= 0) return;
  // An absolute deadline, so that a signal that cuts the sleep short does not shorten it.
  timespec until;
  clock_gettime(CLOCK_MONOTONIC, &until);
  until.tv_nsec += wait * 1000;
  // The carry keeps the nanoseconds below one second; a larger value would be refused at once and
  // the loop below would never end.
  until.tv_sec += until.tv_nsec / 1000000000;
  until.tv_nsec %= 1000000000;
  while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr) != 0) {
  }
}

}  // namespace vexa::posix
