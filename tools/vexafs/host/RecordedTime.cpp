#include "tools/vexafs/host/RecordedTime.h"

#include <ctime>

namespace vexafs::host {

namespace {

bool IsLeap(int64_t year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int DaysInMonth(int64_t year, int month) {
  static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && IsLeap(year) ? 29 : kDays[month - 1];
}

// 64-bit instants in both builds (the Windows C runtime's plain time_t is 32 bits here).
#ifdef _WIN32
using Instant = __time64_t;
Instant MakeTime(std::tm& local) { return _mktime64(&local); }
bool LocalTime(Instant instant, std::tm& local) { return _localtime64_s(&local, &instant) == 0; }
#else
using Instant = std::time_t;
Instant MakeTime(std::tm& local) { return std::mktime(&local); }
bool LocalTime(Instant instant, std::tm& local) { return localtime_r(&instant, &local) != nullptr; }
#endif

bool SameFields(const std::tm& local, const FSDateTime& time) {
  return local.tm_year == time.year - 1900 && local.tm_mon == time.month - 1 && local.tm_mday == time.day &&
         local.tm_hour == time.hour && local.tm_min == time.minute && local.tm_sec == time.second;
}

// True when instant shows, in this zone, exactly the record's fields and daylight flag.
bool ShowsAs(Instant instant, const FSDateTime& time) {
  std::tm local = {};
  return LocalTime(instant, local) && SameFields(local, time) && (local.tm_isdst > 0) == (time.daylightSaving > 0);
}

// The instant whose local time has the record's fields, taking daylight saving as isdst
// says (-1: as the zone has it then). mktime reports failure with -1, which is also an
// instant: one second before 1970 UTC, when that is what the fields show.
bool Convert(const FSDateTime& time, int isdst, Instant& instant) {
  std::tm local = {};
  local.tm_year = time.year - 1900;
  local.tm_mon = time.month - 1;
  local.tm_mday = time.day;
  local.tm_hour = time.hour;
  local.tm_min = time.minute;
  local.tm_sec = time.second;
  local.tm_isdst = isdst;
  instant = MakeTime(local);
  std::tm shown = {};
  return instant != -1 || (LocalTime(instant, shown) && SameFields(shown, time));
}

}  // namespace

bool RecordedInstant(const FSDateTime& time, int64_t& seconds) {
  if (time.month < 1 || time.month > 12 || time.day < 1 || time.day > DaysInMonth(time.year, time.month) ||
      time.hour < 0 || time.hour > 23 || time.minute < 0 || time.minute > 59 || time.second < 0 ||
      time.second > 60)
    return false;
  // First the reading the flag names (in the repeated hour, the one of that season); when
  // no instant shows as the record does (the flag does not fit the zone at that time, or the
  // hour that daylight saving skips), the zone's own reading of the fields.
  Instant instant = 0;
  if (!(Convert(time, time.daylightSaving > 0 ? 1 : 0, instant) && ShowsAs(instant, time)) &&
      !Convert(time, -1, instant))
    return false;
  seconds = static_cast<int64_t>(instant);
  return true;
}

}  // namespace vexafs::host
