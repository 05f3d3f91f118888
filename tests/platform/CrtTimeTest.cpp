// The C runtime's 64-bit time functions, against their Windows names.
#include <gtest/gtest.h>
#include <cerrno>
#include <ctime>
#include "platform/Win32.h"

namespace {

// Checks both directions of the 64-bit conversion: seconds since 1970 split into calendar fields,
// and fields joined back into seconds. The tests run over tables of known instants, and some
// values, such as 1088689445 (2004-07-01 13:44:05 UTC), recur in several zones so that their
// results can be compared. No test sets a time zone itself, so the local-time numbers hold only
// when the process already runs in the zone its suite name gives. Refusals are judged by the
// returned code or errno, and by what is left in the record.
constexpr __time64_t kLast3000Utc = 32535215999LL;   // 3000-12-31 23:59:59 UTC
// 28800 seconds, or 8 hours, past kLast3000Utc.
constexpr __time64_t kLargestTime = 32535244799LL;  // 3001-01-01 07:59:59 UTC, the runtime's limit

// Holds calendar values as people write them: full year and month 1 to 12. The weekday counts from
// Sunday = 0 and yearDay from 0, as in struct tm.
struct Fields {
  int year, month, day, hour, minute, second, weekday, yearDay, daylight;
};

void ExpectFields(const struct tm& t, const Fields& f) {
  EXPECT_EQ(t.tm_year + 1900, f.year);
  EXPECT_EQ(t.tm_mon + 1, f.month);
  EXPECT_EQ(t.tm_mday, f.day);
  EXPECT_EQ(t.tm_hour, f.hour);
  EXPECT_EQ(t.tm_min, f.minute);
  EXPECT_EQ(t.tm_sec, f.second);
  EXPECT_EQ(t.tm_wday, f.weekday);
  EXPECT_EQ(t.tm_yday, f.yearDay);
  EXPECT_EQ(t.tm_isdst, f.daylight);
}

// A refused split overwrites the whole record with -1. Callers pass a zeroed record, so a field
// left untouched shows up as 0.
void ExpectAllMinusOne(const struct tm& t) {
  const int fields[] = {t.tm_sec, t.tm_min, t.tm_hour, t.tm_mday, t.tm_mon, t.tm_year, t.tm_wday, t.tm_yday, t.tm_isdst};
  for (int field : fields) EXPECT_EQ(field, -1);
}

// Takes the year and month as written and shifts them to struct tm's bases. Weekday and day of
// year stay 0, since mktime ignores them on input and fills them in. A daylight of -1 lets the
// zone's rules decide.
struct tm LocalFields(int year, int month, int day, int hour, int minute, int second, int daylight) {
  struct tm t {};
  t.tm_year = year - 1900;
  t.tm_mon = month - 1;
  t.tm_mday = day;
  t.tm_hour = hour;
  t.tm_min = minute;
  t.tm_sec = second;
  t.tm_isdst = daylight;
  return t;
}

TEST(CrtTime, TimeStoresWhatItReturns) {
  __time64_t stored = 0;
  const __time64_t returned = _time64(&stored);
  EXPECT_EQ(stored, returned);
  EXPECT_GT(returned, 1600000000);  // after 2020
  // The second clock is read after the first, so the difference is zero or negative unless the
  // clock is set back in between.
  EXPECT_LE(returned - static_cast<__time64_t>(time(nullptr)), 0);
}

TEST(CrtTime, GmtimeSplitsTheWholeRange) {
  struct Case {
    __time64_t value;
    Fields fields;
  };
  // 3661 is 1 h 1 min 1 s past midnight. 29 February has day-of-year 59 (31 + 28, counted from 0)
  // and exists in 2000 because that year divides by 400.
  const Case cases[] = {
      {0, {1970, 1, 1, 0, 0, 0, 4, 0, 0}},
      {951782400 + 3661, {2000, 2, 29, 1, 1, 1, 2, 59, 0}},
      {1088689445, {2004, 7, 1, 13, 44, 5, 4, 182, 0}},
      {kLast3000Utc, {3000, 12, 31, 23, 59, 59, 3, 364, 0}},
      {kLargestTime, {3001, 1, 1, 7, 59, 59, 4, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    struct tm t {};
    ASSERT_EQ(_gmtime64_s(&t, &c.value), 0);
    ExpectFields(t, c.fields);
  }
}

TEST(CrtTime, SplittingRefusesValuesOutsideTheRange) {
  for (__time64_t value : {static_cast<__time64_t>(-1), kLargestTime + 1, static_cast<__time64_t>(-86400 * 365)}) {
    SCOPED_TRACE(value);
    struct tm t {};
    errno = 0;
    EXPECT_EQ(_gmtime64_s(&t, &value), EINVAL);
    EXPECT_EQ(errno, EINVAL);
    ExpectAllMinusOne(t);
    // Without this reset the -1 fields left by _gmtime64_s would satisfy the check on
    // _localtime64_s.
    t = tm{};
    EXPECT_EQ(_localtime64_s(&t, &value), EINVAL);
    ExpectAllMinusOne(t);
  }
  struct tm t {};
  EXPECT_EQ(_gmtime64_s(&t, nullptr), EINVAL);
  ExpectAllMinusOne(t);
  t = tm{};
  EXPECT_EQ(_localtime64_s(&t, nullptr), EINVAL);
  ExpectAllMinusOne(t);
}

TEST(ZoneUtcCrtTime, MktimeCoversExactlyTheRange) {
  struct Case {
    struct tm fields;
    __time64_t expected;
  };
  // 3001-01-01 00:00:00 would be 32535216000, which is below kLargestTime, yet it is refused:
  // mktime's upper bound is on the local year, not only on the resulting value.
  const Case cases[] = {
      {LocalFields(1970, 1, 1, 0, 0, 0, -1), 0},
      {LocalFields(1969, 12, 31, 23, 59, 59, -1), -1},
      {LocalFields(3000, 12, 31, 23, 59, 59, -1), kLast3000Utc},
      {LocalFields(3001, 1, 1, 0, 0, 0, -1), -1},
      {LocalFields(1960, 1, 1, 0, 0, 0, -1), -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fields.tm_year + 1900);
    struct tm t = c.fields;
    // One second before 1970 would be -1 even as a plain result, so only errno shows that the call
    // refused it.
    errno = 0;
    EXPECT_EQ(_mktime64(&t), c.expected);
    if (c.expected == -1) {
      EXPECT_EQ(errno, EINVAL);
      EXPECT_EQ(t.tm_year, c.fields.tm_year);  // a refused record is left as it was
    }
  }
}

TEST(ZoneUtcCrtTime, MktimeNormalisesItsRecord) {
  struct Case {
    struct tm fields;
    Fields normalised;
  };
  // Out-of-range fields carry into their neighbours: 32 January becomes 1 February, month 13
  // January of the next year, second -1 the last second of the leap day before, and 1440 minutes
  // one whole day.
  const Case cases[] = {
      {LocalFields(2004, 1, 32, 0, 0, 0, -1), {2004, 2, 1, 0, 0, 0, 0, 31, 0}},
      {LocalFields(2004, 13, 1, 0, 0, 0, -1), {2005, 1, 1, 0, 0, 0, 6, 0, 0}},
      {LocalFields(2004, 3, 1, 0, 0, -1, -1), {2004, 2, 29, 23, 59, 59, 0, 59, 0}},
      {LocalFields(2004, 1, 1, 0, 24 * 60, 0, -1), {2004, 1, 2, 0, 0, 0, 5, 1, 0}},
  };
  for (const Case& c : cases) {
    struct tm t = c.fields;
    const __time64_t value = _mktime64(&t);
    ASSERT_NE(value, -1);
    ExpectFields(t, c.normalised);
    // Splitting the value as UTC must give the same fields, which works only because local time is
    // UTC here.
    struct tm check {};
    ASSERT_EQ(_gmtime64_s(&check, &value), 0);
    ExpectFields(check, c.normalised);
  }
}

TEST(ZoneBerlinCrtTime, LocaltimeFollowsTheRulesOfTheDate) {
  struct Case {
    __time64_t value;
    Fields fields;
  };
  // Berlin is one hour ahead in winter and two in summer: 13:44:05 UTC on 1 July reads 15:44:05,
  // while 12:00 UTC on 15 January reads 13:00.
  const Case cases[] = {
      {0, {1970, 1, 1, 1, 0, 0, 4, 0, 0}},
      {1088689445, {2004, 7, 1, 15, 44, 5, 4, 182, 1}},
      {1074168000, {2004, 1, 15, 13, 0, 0, 4, 14, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    struct tm t {};
    ASSERT_EQ(_localtime64_s(&t, &c.value), 0);
    ExpectFields(t, c.fields);
  }
}

TEST(ZoneBerlinCrtTime, LocaltimeSwitchesAtTheExactSecond) {
  struct Case {
    __time64_t value;
    Fields fields;
  };
  // In March the clock jumps from 01:59:59 to 03:00:00, so no local time starts with 02. In
  // October 02:00 to 02:59 comes twice, and only the daylight flag tells the two passes apart.
  const Case cases[] = {
      {1080435599, {2004, 3, 28, 1, 59, 59, 0, 87, 0}},  // 2004-03-28 00:59:59 UTC
      {1080435600, {2004, 3, 28, 3, 0, 0, 0, 87, 1}},
      {1099184399, {2004, 10, 31, 2, 59, 59, 0, 304, 1}},  // 2004-10-31 00:59:59 UTC
      {1099184400, {2004, 10, 31, 2, 0, 0, 0, 304, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    struct tm t {};
    ASSERT_EQ(_localtime64_s(&t, &c.value), 0);
    ExpectFields(t, c.fields);
  }
}

TEST(ZoneBerlinCrtTime, MktimeHonoursTheDaylightFlag) {
  struct Case {
    const char* what;
    struct tm fields;
    __time64_t expected;
    int daylightAfter;
  };
  // A flag that contradicts the date is still believed for the sum. 15:44:05 read as standard time
  // is 14:44:05 UTC, 3600 s later than the daylight reading; 13:00 in January read as daylight
  // time is 11:00 UTC, 3600 s earlier.
  const Case cases[] = {
      {"summer, rules decide", LocalFields(2004, 7, 1, 15, 44, 5, -1), 1088689445, 1},
      {"summer, said daylight", LocalFields(2004, 7, 1, 15, 44, 5, 1), 1088689445, 1},
      {"summer, said standard", LocalFields(2004, 7, 1, 15, 44, 5, 0), 1088689445 + 3600, 1},
      {"winter, rules decide", LocalFields(2004, 1, 15, 13, 0, 0, -1), 1074168000, 0},
      {"winter, said standard", LocalFields(2004, 1, 15, 13, 0, 0, 0), 1074168000, 0},
      {"winter, said daylight", LocalFields(2004, 1, 15, 13, 0, 0, 1), 1074168000 - 3600, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    struct tm t = c.fields;
    EXPECT_EQ(_mktime64(&t), c.expected);
    // The flag written back is the one the date's rules give, not the one passed in.
    EXPECT_EQ(t.tm_isdst, c.daylightAfter);
  }
}

TEST(ZoneBerlinCrtTime, MktimeRefusesLocalMidnightOf1970) {
  // 1970-01-01 00:30 in Berlin is 1969-12-31 23:30 UTC, before the range.
  struct tm t = LocalFields(1970, 1, 1, 0, 30, 0, -1);
  EXPECT_EQ(_mktime64(&t), -1);
  t = LocalFields(1970, 1, 1, 1, 0, 0, -1);
  EXPECT_EQ(_mktime64(&t), 0);
}

TEST(ZoneKolkataCrtTime, HalfHourZoneRoundTrips) {
  // 13:44:05 UTC plus 5 h 30 min is 19:14:05, so an offset kept in whole hours would fail here.
  const __time64_t value = 1088689445;
  struct tm t {};
  ASSERT_EQ(_localtime64_s(&t, &value), 0);
  ExpectFields(t, {2004, 7, 1, 19, 14, 5, 4, 182, 0});
  EXPECT_EQ(_mktime64(&t), value);
}

TEST(ZoneNewYorkCrtTime, LocaltimeOfTheFirstSecondIsIn1969) {
  // The lower bound is on the UTC value: 0 is accepted although its local date, five hours behind,
  // falls in 1969.
  const __time64_t value = 0;
  struct tm t {};
  ASSERT_EQ(_localtime64_s(&t, &value), 0);
  ExpectFields(t, {1969, 12, 31, 19, 0, 0, 3, 364, 0});
  struct tm summer = LocalFields(2004, 7, 1, 9, 44, 5, -1);
  EXPECT_EQ(_mktime64(&summer), 1088689445);
  EXPECT_EQ(summer.tm_isdst, 1);
  // The last local second of 3000 is past 3000 in UTC, and still inside the range.
  struct tm last = LocalFields(3000, 12, 31, 23, 59, 59, -1);
  // Five hours past the end of 3000 is 04:59:59 UTC, still under the 07:59:59 limit.
  EXPECT_EQ(_mktime64(&last), kLast3000Utc + 5 * 3600);
}

}  // namespace
