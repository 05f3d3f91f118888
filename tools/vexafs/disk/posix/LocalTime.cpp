/*
 * Converts between seconds since 1970 and local calendar time.
 */
#include "tools/vexafs/disk/LocalTime.h"

namespace vexafs::os {

static_assert(sizeof(time_t) == 8, "64-bit time_t");

bool LocalToSeconds(std::tm& local, int64_t& seconds) {
  const time_t result = mktime(&local);
  seconds = result;
  // mktime returns -1 on failure, but also for the valid second just before 1970 began in UTC.
  return result != -1 || IsLastSecondOf1969(local);
}

bool SecondsToLocal(int64_t seconds, std::tm& local) {
  const time_t time = static_cast<time_t>(seconds);
  return localtime_r(&time, &local) != nullptr;
}

}  // namespace vexafs::os
