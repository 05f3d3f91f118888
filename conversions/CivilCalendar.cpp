/*
 * Converts between dates and day numbers with integer arithmetic alone, and derives weekdays and
 * month lengths. DaysFromCivil and CivilFromDays are inverses: both shift by 719468, the days from
 * 0000-03-01 to 1970-01-01, and split off eras of 146097 days. The functions share no state and
 * check no arguments.
 */
#include "conversions/CivilCalendar.h"

namespace vexa::conversions {

// Both directions count in 400-year eras starting on March 1st, so that the leap day is
// the last day of the counted year and months have a fixed pattern.

int64_t DaysFromCivil(int64_t year, unsigned month, unsigned day) {
  year -= month <= 2 ? 1 : 0;
  // Division truncates toward zero, so negative years are lowered first: year -1 falls in era -1
  // as year 399.
  const int64_t era = (year >= 0 ? year : year - 399) / 400;
  const int64_t yearOfEra = year - era * 400;
  const int64_t monthFromMarch = month > 2 ? month - 3 : month + 9;
  // Five months from March span 153 days; April (1) starts at (153 + 2) / 5 = 31.
  const int64_t dayOfYear = (153 * monthFromMarch + 2) / 5 + day - 1;
  const int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  return era * 146097 + dayOfEra - 719468;
}

CivilDate CivilFromDays(int64_t days) {
  days += 719468;
  const int64_t era = (days >= 0 ? days : days - 146096) / 146097;
  const int64_t dayOfEra = days - era * 146097;
  // Takes the leap days out before dividing by 365. On the era's last day, 146096 - 100 + 4 - 1 =
  // 145999 gives year 399, not 400.
  const int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
  const int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  const int64_t monthFromMarch = (5 * dayOfYear + 2) / 153;
  const unsigned day = static_cast<unsigned>(dayOfYear - (153 * monthFromMarch + 2) / 5 + 1);
  const unsigned month = static_cast<unsigned>(monthFromMarch < 10 ? monthFromMarch + 3 : monthFromMarch - 9);
  const int64_t year = yearOfEra + era * 400 + (month <= 2 ? 1 : 0);
  return CivilDate{year, month, day};
}

unsigned WeekdayFromDays(int64_t days) {
  // 1970-01-01 was a Thursday (4).
  const int64_t weekday = (days + 4) % 7;
  // The remainder keeps the sign: day -5 gives -1, which becomes 6, Saturday.
  return static_cast<unsigned>(weekday < 0 ? weekday + 7 : weekday);
}

bool IsLeapYear(int64_t year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

unsigned DaysInMonth(int64_t year, unsigned month) {
  static const unsigned kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // The month must be 1..12, as it indexes the table unchecked.
  return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

}  // namespace vexa::conversions
