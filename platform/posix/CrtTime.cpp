// The Windows C runtime's 64-bit time functions over the native zone.
#include "conversions/CivilCalendar.h"
#include "platform/posix/LocalZone.h"
#include "platform/posix/Win32Time.h"

using namespace vexa::conversions;
using namespace vexa::posix;

namespace {

// Local calendar dates after 3000 are refused whatever the zone.
constexpr int64_t kFirstLocalSecondOf3001 = 32535216000LL;

__time64_t Refuse() {
  errno = EINVAL;
  return -1;
}

// Negative times are refused as well as those past the maximum, so -1 is free to mean failure in
// what _mktime64 returns.
bool InRange(__time64_t value) { return value >= 0 && value <= _MAX__TIME64_T; }

// Sets the nine standard fields to -1, so that a caller who ignores the error finds no stale date;
// a null result is only reported.
errno_t Invalid(struct tm* result) {
  if (result != nullptr) {
    result->tm_sec = result->tm_min = result->tm_hour = result->tm_mday = result->tm_mon = -1;
    result->tm_year = result->tm_wday = result->tm_yday = result->tm_isdst = -1;
  }
  errno = EINVAL;
  return EINVAL;
}

// Splits seconds of a day-counted clock (UTC, or local read as UTC) into fields.
void SplitSeconds(int64_t seconds, bool daylight, struct tm& out) {
  // Division rounds toward zero, so seconds before 1970 need the correction below: -1 gives day 0
  // and -1 seconds, which become day -1 and 86399, or 23:59:59 on 1969-12-31.
  int64_t days = seconds / 86400;
  int64_t inDay = seconds % 86400;
  if (inDay < 0) {
    inDay += 86400;
    --days;
  }
  const CivilDate date = CivilFromDays(days);
  out = tm{};
  out.tm_year = static_cast<int>(date.year - 1900);
  out.tm_mon = static_cast<int>(date.month) - 1;
  out.tm_mday = static_cast<int>(date.day);
  out.tm_hour = static_cast<int>(inDay / 3600);
  out.tm_min = static_cast<int>(inDay / 60 % 60);
  out.tm_sec = static_cast<int>(inDay % 60);
  out.tm_wday = static_cast<int>(WeekdayFromDays(days));
  out.tm_yday = static_cast<int>(days - DaysFromCivil(date.year, 1, 1));
  out.tm_isdst = daylight ? 1 : 0;
}

errno_t Split(struct tm* result, const __time64_t* time, bool local) {
  if (result == nullptr) return Invalid(nullptr);
  if (time == nullptr || !InRange(*time)) return Invalid(result);
  // The offset is looked up for the UTC instant itself. Adding a negative one can take a time near
  // 0 below zero, which SplitSeconds handles.
  const ZoneOffset zone = local ? ZoneOffsetAt(*time) : ZoneOffset{0, false};
  SplitSeconds(*time + zone.seconds, zone.daylight, *result);
  return 0;
}

// Fields of any magnitude -> seconds since 1970 on the same clock; months carry into years.
int64_t CombineFields(const struct tm& fields) {
  int64_t year = static_cast<int64_t>(fields.tm_year) + 1900;
  int64_t month = fields.tm_mon;
  // With tm_year 100, a tm_mon of 14 becomes March 2001, and -1 leaves remainder -1, which the
  // correction turns into December 1999.
  year += month / 12;
  month %= 12;
  if (month < 0) {
    month += 12;
    --year;
  }
  // Days count on from the first of the month, so they need no carry of their own: a tm_mday of 0
  // is the last day of the month before.
  const int64_t days = DaysFromCivil(year, static_cast<unsigned>(month) + 1, 1) + fields.tm_mday - 1;
  return days * 86400 + static_cast<int64_t>(fields.tm_hour) * 3600 + static_cast<int64_t>(fields.tm_min) * 60 +
         fields.tm_sec;
}

}  // namespace

__time64_t _time64(__time64_t* result) {
  const __time64_t now = static_cast<__time64_t>(time(nullptr));
  if (result != nullptr) *result = now;
  return now;
}

errno_t _localtime64_s(struct tm* result, const __time64_t* time) { return Split(result, time, true); }

errno_t _gmtime64_s(struct tm* result, const __time64_t* time) { return Split(result, time, false); }

__time64_t _mktime64(struct tm* fields) {
  if (fields == nullptr) return Refuse();
  const int64_t local = CombineFields(*fields);
  if (local >= kFirstLocalSecondOf3001) return Refuse();
  const __time64_t utc = UtcFromLocal(local, fields->tm_isdst);
  if (!InRange(utc)) return Refuse();
  // Writes the date back in normal form, with weekday, day of the year and daylight flag filled
  // in. The refusals above leave the caller's fields untouched.
  Split(fields, &utc, true);
  return utc;
}
