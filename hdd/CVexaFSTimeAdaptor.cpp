#include "hdd/CVexaFSTimeAdaptor.h"

#include <ctime>
#include "platform/Win32.h"

namespace {

// The zone's standard offset depends only on the current second (and the zone, fixed for the
// process), so it is worked out once per second rather than once per stamp: a walk asks for
// three stamps per entry, and the computation costs several calendar conversions.
int32_t StandardOffsetNow() {
  static __time64_t cachedSecond = -1;
  static int32_t cachedOffset = 0;
  const __time64_t now = _time64(nullptr);
  if (now != cachedSecond || now == -1) {
    cachedOffset = CPortableTime::GetStandardUtcOffsetHours();
    cachedSecond = now;
  }
  return cachedOffset;
}

}  // namespace

void CVexaFSTimeAdaptor::Convert(const CPortableTime& time, FSDateTime* record) {
  struct tm local = {};
  if (time.GetLocalTm(&local) == nullptr) {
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
