/*
 * Converts between local time and Unix seconds through the C runtime.
 */
#include "tools/vexafs/disk/LocalTime.h"

#include <time.h>

namespace vexafs::os {

bool LocalToSeconds(std::tm& local, int64_t& seconds) {
  const __time64_t result = _mktime64(&local);
  seconds = result;
  // -1 is both the failure value and 1969-12-31 23:59:59 UTC, so the fields decide.
  return result != -1 || IsLastSecondOf1969(local);
}

bool SecondsToLocal(int64_t seconds, std::tm& local) {
  const __time64_t time = seconds;
  return _localtime64_s(&local, &time) == 0;
}

}  // namespace vexafs::os
