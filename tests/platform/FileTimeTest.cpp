// FILETIME <-> SYSTEMTIME and the local file-time conversions, against the Win32 names.
#include <gtest/gtest.h>
#include <cstdint>
#include "platform/Win32.h"
#include "tests/platform/PlatformTestSupport.h"

namespace {

// The cast to DWORD keeps the low 32 bits and the shift brings down the high ones, so
// 0x8000000000000000 becomes low 0 and high 0x80000000.
FILETIME MakeFileTime(uint64_t ticks) {
  FILETIME time;
  time.dwLowDateTime = static_cast<DWORD>(ticks);
  time.dwHighDateTime = static_cast<DWORD>(ticks >> 32);
  return time;
}

// The high half is widened before the shift, since shifting a 32-bit DWORD by 32 is undefined.
uint64_t TicksOf(const FILETIME& time) {
  return (static_cast<uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
}

constexpr uint64_t kTicksPerSecond = 10000000;
// File times count from 1601-01-01; this is 11644473600 seconds of 10000000 ticks up to
// 1970-01-01.
constexpr uint64_t kUnixEpochTicks = 116444736000000000ull;

struct CalendarCase {
  uint64_t ticks;
  WORD year, month, dayOfWeek, day, hour, minute, second, milliseconds;
};

// Days of the week count from Sunday as 0, so the Monday that opens 1601 is 1. The 2000 and 2100
// rows stand on both sides of the century rule: 2000 has a February 29, 2100 has none. Fractions
// are cut, not rounded: 1234567 ticks are 123.4567 ms and give 123.
const CalendarCase kCalendarCases[] = {
    {0, 1601, 1, 1, 1, 0, 0, 0, 0},
    {kUnixEpochTicks, 1970, 1, 4, 1, 0, 0, 0, 0},
    {kUnixEpochTicks + 951782400ull * kTicksPerSecond + 1234567, 2000, 2, 2, 29, 0, 0, 0, 123},
    {kUnixEpochTicks + 4107542400ull * kTicksPerSecond, 2100, 3, 1, 1, 0, 0, 0, 0},
    {kUnixEpochTicks + 1088689445ull * kTicksPerSecond + 9990000, 2004, 7, 4, 1, 13, 44, 5, 999},
    {kUnixEpochTicks + 253402300799ull * kTicksPerSecond + 9999999, 9999, 12, 5, 31, 23, 59, 59, 999},
};

TEST(FileTimeCalendar, SplitsAndRebuildsKnownInstants) {
  for (const CalendarCase& c : kCalendarCases) {
    SCOPED_TRACE(c.year);
    const FILETIME ft = MakeFileTime(c.ticks);
    SYSTEMTIME st{};
    ASSERT_TRUE(FileTimeToSystemTime(&ft, &st));
    EXPECT_EQ(st.wYear, c.year);
    EXPECT_EQ(st.wMonth, c.month);
    EXPECT_EQ(st.wDayOfWeek, c.dayOfWeek);
    EXPECT_EQ(st.wDay, c.day);
    EXPECT_EQ(st.wHour, c.hour);
    EXPECT_EQ(st.wMinute, c.minute);
    EXPECT_EQ(st.wSecond, c.second);
    EXPECT_EQ(st.wMilliseconds, c.milliseconds);

    // Back to a file time: exact to the millisecond; the day of the week is not looked at.
    st.wDayOfWeek = static_cast<WORD>((st.wDayOfWeek + 3) % 7);
    FILETIME back{};
    ASSERT_TRUE(SystemTimeToFileTime(&st, &back));
    // SYSTEMTIME has no room for less than a millisecond, which is 10000 ticks, so a fraction of
    // 1234567 ticks comes back as 1230000.
    EXPECT_EQ(TicksOf(back), c.ticks - c.ticks % 10000);
  }
}

TEST(FileTimeCalendar, RefusesFileTimesWithTheTopBitSet) {
  // The least and the greatest value with the top bit set, both negative when read as signed
  // 64-bit.
  for (uint64_t ticks : {0x8000000000000000ull, 0xFFFFFFFFFFFFFFFFull}) {
    const FILETIME ft = MakeFileTime(ticks);
    SYSTEMTIME st{};
    SetLastError(0);
    EXPECT_FALSE(FileTimeToSystemTime(&ft, &st));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  }
}

TEST(FileTimeCalendar, RefusesImpossibleCalendarFields) {
  // Converted first, so that the refusals below can be put down to the one bad field and not to
  // the call as such.
  const SYSTEMTIME good = {2004, 2, 0, 29, 12, 30, 15, 500};
  struct Bad {
    const char* what;
    SYSTEMTIME fields;
    bool wineAccepts;  // Wine does not check February's length against the leap-year rule
  };
  // The third number of each row is the day of the week, which does not decide the result. 1900 is
  // divisible by 100 but not by 400 and so has no February 29. The last row is one millisecond
  // before file time 0.
  const Bad cases[] = {
      {"month 0", {2004, 0, 0, 1, 0, 0, 0, 0}, false},
      {"month 13", {2004, 13, 0, 1, 0, 0, 0, 0}, false},
      {"day 0", {2004, 1, 0, 0, 0, 0, 0, 0}, false},
      {"Feb 29 of a common year", {2001, 2, 0, 29, 0, 0, 0, 0}, true},
      {"Feb 29 of a century year", {1900, 2, 0, 29, 0, 0, 0, 0}, true},
      {"Feb 30", {2000, 2, 0, 30, 0, 0, 0, 0}, false},
      {"Apr 31", {2004, 4, 0, 31, 0, 0, 0, 0}, false},
      {"hour 24", {2004, 1, 0, 1, 24, 0, 0, 0}, false},
      {"minute 60", {2004, 1, 0, 1, 0, 60, 0, 0}, false},
      {"second 60", {2004, 1, 0, 1, 0, 0, 60, 0}, false},
      {"millisecond 1000", {2004, 1, 0, 1, 0, 0, 0, 1000}, false},
      {"year 1600", {1600, 12, 0, 31, 23, 59, 59, 999}, false},
  };
  FILETIME ft{};
  ASSERT_TRUE(SystemTimeToFileTime(&good, &ft));
  for (const Bad& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.wineAccepts && vexa::test::RunningOnWine()) continue;
    SetLastError(0);
    EXPECT_FALSE(SystemTimeToFileTime(&c.fields, &ft));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  }
}

// Local file time minus UTC file time, in seconds, for an instant.
int64_t LocalShiftSeconds(uint64_t utcTicks) {
  const FILETIME utc = MakeFileTime(utcTicks);
  FILETIME local{};
  EXPECT_TRUE(FileTimeToLocalFileTime(&utc, &local));
  FILETIME back{};
  EXPECT_TRUE(LocalFileTimeToFileTime(&local, &back));
  EXPECT_EQ(TicksOf(back), utcTicks);
  // Both sides are made signed before subtracting: west of UTC the local value is the smaller one,
  // and New York in winter has to give -18000, not a huge unsigned number.
  return (static_cast<int64_t>(TicksOf(local)) - static_cast<int64_t>(utcTicks)) / static_cast<int64_t>(kTicksPerSecond);
}

// tm_isdst is positive when daylight time is in force, 0 when it is not and negative when unknown;
// the last counts as standard time here.
bool DaylightNow() {
  __time64_t now = _time64(nullptr);
  struct tm fields {};
  EXPECT_EQ(_localtime64_s(&fields, &now), 0);
  return fields.tm_isdst > 0;
}

// The shift of a winter and of a summer instant is the same: the bias in force now.
void ExpectBiasOfTheMoment(int64_t standardSeconds, int64_t daylightSeconds) {
  const uint64_t winter = kUnixEpochTicks + 1074168000ull * kTicksPerSecond;  // 2004-01-15 12:00 UTC
  const uint64_t summer = kUnixEpochTicks + 1089892800ull * kTicksPerSecond;  // 2004-07-15 12:00 UTC
  // The choice hangs on the day the test runs, not on the instant converted. Run in July in
  // Berlin, the January instant is expected to shift by 7200 as well.
  const int64_t expected = DaylightNow() ? daylightSeconds : standardSeconds;
  EXPECT_EQ(LocalShiftSeconds(winter), expected);
  EXPECT_EQ(LocalShiftSeconds(summer), expected);
}

TEST(ZoneUtcFileTime, LocalFileTimeEqualsUtc) { ExpectBiasOfTheMoment(0, 0); }
TEST(ZoneBerlinFileTime, LocalFileTimeUsesTheBiasOfTheMoment) { ExpectBiasOfTheMoment(3600, 7200); }
// 5 hours 30 minutes all year: the zone has no daylight time, so both figures are the same.
TEST(ZoneKolkataFileTime, LocalFileTimeUsesTheBiasOfTheMoment) { ExpectBiasOfTheMoment(19800, 19800); }
TEST(ZoneNewYorkFileTime, LocalFileTimeUsesTheBiasOfTheMoment) { ExpectBiasOfTheMoment(-18000, -14400); }

}  // namespace
