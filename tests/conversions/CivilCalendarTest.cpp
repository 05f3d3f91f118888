// Day numbers <-> proleptic Gregorian dates, far before 1970 and after 2038 too.
#include <gtest/gtest.h>

#include "conversions/CivilCalendar.h"

namespace vexa::conversions {
namespace {

// Weekdays count from Sunday as 0, so day 0, a Thursday, is 4. Days before 1970 must still land in
// 0 to 6: for -134774, (days + 4) % 7 is -6 in C++, and adding 7 gives Monday, 1. Year 0 exists,
// so -1-12-31 is the day just before 0-01-01.
TEST(CivilCalendar, KnownDatesAndTheirDays) {
  const struct {
    int64_t year;
    unsigned month, day;
    int64_t days;
    unsigned weekday;
  } cases[] = {
      {1970, 1, 1, 0, 4},          {1969, 12, 31, -1, 3},     {2000, 2, 29, 11016, 2},
      {2038, 1, 19, 24855, 2},     {1601, 1, 1, -134774, 1},  {1900, 3, 1, -25508, 4},
      {0, 3, 1, -719468, 3},       {-1, 12, 31, -719529, 5},  {9999, 12, 31, 2932896, 5},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(DaysFromCivil(c.year, c.month, c.day), c.days) << c.year << "-" << c.month << "-" << c.day;
    const CivilDate date = CivilFromDays(c.days);
    EXPECT_EQ(date.year, c.year) << c.days;
    EXPECT_EQ(date.month, c.month) << c.days;
    EXPECT_EQ(date.day, c.day) << c.days;
    EXPECT_EQ(WeekdayFromDays(c.days), c.weekday) << c.days;
  }
}

// The expected number only counts up from the first day, so a gap or repeat at any month's end
// fails; the fixed starting point is left to the known dates above.
TEST(CivilCalendar, EveryDayOfFourCenturiesRoundTrips) {
  int64_t days = DaysFromCivil(1600, 1, 1);
  for (int64_t year = 1600; year < 2000; ++year) {
    for (unsigned month = 1; month <= 12; ++month) {
      for (unsigned day = 1; day <= DaysInMonth(year, month); ++day, ++days) {
        ASSERT_EQ(DaysFromCivil(year, month, day), days) << year << "-" << month << "-" << day;
        const CivilDate date = CivilFromDays(days);
        ASSERT_TRUE(date.year == year && date.month == month && date.day == day) << days;
      }
    }
  }
  // Century years are leap only when divisible by 400.
  EXPECT_TRUE(IsLeapYear(1600));
  EXPECT_FALSE(IsLeapYear(1700));
  EXPECT_EQ(DaysInMonth(1900, 2), 28u);
  EXPECT_EQ(DaysInMonth(2000, 2), 29u);
}

}  // namespace
}  // namespace vexa::conversions
