#pragma once
// Proleptic Gregorian calendar arithmetic on day numbers, shared by the native layer's
// file-time and C-runtime time conversions and the tool's dates before 1970 and past 2038.
// Day 0 is 1970-01-01.

#include <cstdint>

namespace vexa::conversions {

struct CivilDate {
  int64_t year;
  unsigned month;  // 1..12
  unsigned day;    // 1..31
};

// Days since 1970-01-01 of a date; month and day must be in range.
int64_t DaysFromCivil(int64_t year, unsigned month, unsigned day);
CivilDate CivilFromDays(int64_t days);
// 0 = Sunday .. 6 = Saturday.
unsigned WeekdayFromDays(int64_t days);
bool IsLeapYear(int64_t year);
unsigned DaysInMonth(int64_t year, unsigned month);

}  // namespace vexa::conversions
