#include "tools/vexafs/host/RecordedTime.h"

namespace vexa::host {

namespace {

constexpr int64_t kSecondsPerHour = 3600;
constexpr int64_t kSecondsPerDay = 86400;

bool IsLeap(int64_t year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int DaysInMonth(int64_t year, int month) {
  static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && IsLeap(year) ? 29 : kDays[month - 1];
}

int64_t FloorDivide(int64_t value, int64_t by) { return value / by - (value % by != 0 && value < 0 ? 1 : 0); }

// Leap years from year 0 up to, not including, year.
int64_t LeapYearsBefore(int64_t year) {
  return FloorDivide(year - 1, 4) - FloorDivide(year - 1, 100) + FloorDivide(year - 1, 400);
}

// Days from 1970-01-01 to the given date of the proleptic Gregorian calendar.
int64_t DaysFromEpoch(int64_t year, int month, int day) {
  static const int kDaysBeforeMonth[] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
  return (year - 1970) * 365 + LeapYearsBefore(year) - LeapYearsBefore(1970) + kDaysBeforeMonth[month - 1] +
         (month > 2 && IsLeap(year) ? 1 : 0) + day - 1;
}

}  // namespace

bool RecordedInstant(const FSDateTime& time, int64_t& seconds) {
  if (time.month < 1 || time.month > 12 || time.day < 1 || time.day > DaysInMonth(time.year, time.month) ||
      time.hour < 0 || time.hour > 23 || time.minute < 0 || time.minute > 59 || time.second < 0 ||
      time.second > 60)
    return false;
  // Daylight-saving time is one hour ahead of the zone's standard time.
  const int64_t offsetHours = static_cast<int64_t>(time.standardUtcOffset) + (time.daylightSaving > 0 ? 1 : 0);
  seconds = DaysFromEpoch(time.year, time.month, time.day) * kSecondsPerDay + time.hour * kSecondsPerHour +
            time.minute * 60 + time.second - offsetHours * kSecondsPerHour;
  return true;
}

}  // namespace vexa::host
