#include "platform/posix/LocalZone.h"

#include <ctime>
#include <mutex>

namespace vexa::posix {
namespace {

void LoadZoneOnce() {
  static std::once_flag once;
  std::call_once(once, [] { tzset(); });
}

// The shift between standard and daylight time, for requests that name the other season.
int32_t DaylightShift() {
  LoadZoneOnce();
  return daylight != 0 ? 3600 : 0;
}

}  // namespace

ZoneOffset ZoneOffsetAt(int64_t utcSeconds) {
  LoadZoneOnce();
  const time_t t = static_cast<time_t>(utcSeconds);
  struct tm fields {};
  // localtime_r does not re-read the environment once the zone is loaded.
  if (localtime_r(&t, &fields) == nullptr) return ZoneOffset{0, false};
  return ZoneOffset{static_cast<int32_t>(fields.tm_gmtoff), fields.tm_isdst > 0};
}

int32_t CurrentZoneOffset() {
  thread_local int64_t cachedSecond = -1;
  thread_local int32_t cachedOffset = 0;
  const int64_t now = static_cast<int64_t>(time(nullptr));
  if (now != cachedSecond) {
    cachedOffset = ZoneOffsetAt(now).seconds;
    cachedSecond = now;
  }
  return cachedOffset;
}

int64_t UtcFromLocal(int64_t localSeconds, int daylightRequest) {
  // Two rounds find the offset in force at the instant (one more settles a transition).
  ZoneOffset zone = ZoneOffsetAt(localSeconds - ZoneOffsetAt(localSeconds).seconds);
  int64_t utc = localSeconds - zone.seconds;
  const ZoneOffset check = ZoneOffsetAt(utc);
  if (check.seconds != zone.seconds) {
    zone = check;
    utc = localSeconds - zone.seconds;
  }
  if (daylightRequest >= 0 && zone.daylight != (daylightRequest > 0)) {
    utc += zone.daylight ? DaylightShift() : -DaylightShift();
  }
  return utc;
}

}  // namespace vexa::posix
