#pragma once
// The process's local time zone, as the native time functions see it: set up from TZ and the
// TZ database once per process (as Windows reads its zone at start-up), then only queried.

#include <cstdint>

namespace vexa::posix {

struct ZoneOffset {
  int32_t seconds;  // local time minus UTC
  bool daylight;    // daylight saving time in force
};

// The offset in force at a UTC instant (seconds since 1970).
ZoneOffset ZoneOffsetAt(int64_t utcSeconds);

// The offset in force now.
int32_t CurrentZoneOffset();

// The UTC instant of a local wall-clock time given as seconds since 1970 read as if local
// were UTC. daylightRequest < 0 lets the zone rules decide, 0 asks for standard time,
// > 0 for daylight saving time (as the C runtime's tm_isdst).
int64_t UtcFromLocal(int64_t localSeconds, int daylightRequest);

}  // namespace vexa::posix
