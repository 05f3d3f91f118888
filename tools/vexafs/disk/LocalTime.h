#pragma once
// The C library's local-time conversions on 64-bit seconds in both builds: the Windows
// build's time_t is 32 bits wide and ends in 2038, its _mktime64 and _localtime64_s reach the
// year 3000. posix/LocalTime.cpp and windows/LocalTime.cpp.

#include <cstdint>
#include <ctime>

namespace vexafs::os {

// -1, mktime's failure, is also the instant 1969-12-31 23:59:59 (UTC).
inline bool IsLastSecondOf1969(const std::tm& time) {
  return time.tm_year == 69 && time.tm_mon == 11 && time.tm_mday == 31 && time.tm_hour == 23 && time.tm_min == 59 &&
         time.tm_sec == 59;
}
// mktime: local (tm_isdst as given) to seconds since 1970; false when out of range.
bool LocalToSeconds(std::tm& local, int64_t& seconds);
// localtime: seconds since 1970 to the local zone's broken-down time; false when out of range.
bool SecondsToLocal(int64_t seconds, std::tm& local);

}  // namespace vexafs::os
