#include "hdd/CVexaFSTimeAdaptor.h"

#include <atomic>
#include <ctime>
#include "platform/Win32.h"
#include "portable/LocalFields.h"

namespace {

// The zone's standard offset depends only on the current second (and the zone, fixed for the
// process), so it is worked out once per second rather than once per stamp: a walk asks for
// three stamps per entry, and the computation costs several calendar conversions. The second
// and its offset share one atomic word (second * 64 + offset + 32), so that threads read a
// matching pair without a lock; two threads that both miss store the same word.
constexpr int64_t kOffsetSlots = 64;
constexpr int64_t kOffsetBias = 32;
std::atomic<int64_t> g_cachedOffset{-1};

int32_t StandardOffsetNow() {
  const __time64_t now = _time64(nullptr);
  const int64_t cached = g_cachedOffset.load(std::memory_order_relaxed);
  if (now >= 0 && cached >= 0 && cached / kOffsetSlots == now)
    return static_cast<int32_t>(cached % kOffsetSlots - kOffsetBias);
  const int32_t offset = CPortableTime::GetStandardUtcOffsetHours();
  const bool fits = offset >= -kOffsetBias && offset < kOffsetSlots - kOffsetBias;
  if (now >= 0 && fits) g_cachedOffset.store(now * kOffsetSlots + offset + kOffsetBias, std::memory_order_relaxed);
  return offset;
}

}  // namespace

void CVexaFSTimeAdaptor::Convert(int64_t seconds, FSDateTime* record) {
  // A record of its own: no buffer shared with other conversions is written or read.
  struct tm local = {};
  if (!ToLocalFields(seconds, local)) {
    local = {};
    local.tm_mday = 1;
    local.tm_year = 70;
    local.tm_isdst = 0;
  }
  record->reserved = 0;
  record->second = local.tm_sec;
  record->minute = local.tm_min;
  record->hour = local.tm_hour;
  record->day = local.tm_mday;
  record->month = local.tm_mon + 1;
  record->year = local.tm_year + 1900;
  record->standardUtcOffset = StandardOffsetNow();
  record->daylightSaving = local.tm_isdst;
}
