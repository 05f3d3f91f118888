// Time in four zones, each run in its own process with TZ set (see tests/CMakeLists.txt):
// with daylight saving (Berlin, New York), without (UTC), at a half-hour offset (Kolkata).
// Stamps from both seasons make every case hold whatever the date of the run.
#include <gtest/gtest.h>

#include <cstring>
#include "portable/CPortableTime.h"
#include "tests/portable/TimeTestSupport.h"

using namespace vexa::test;

namespace {

struct LocalClock {
  int hour;
  int minute;
  int dst;
};

struct ZoneFacts {
  int standardOffsetHours;  // truncated toward zero
  bool hasDaylightSaving;
  LocalClock winter;        // local time of kWinterStamp
  LocalClock summer;        // local time of kSummerStamp
  int64_t localEpochValue;  // 1970-01-01 00:00:00 local
};

void CheckStampsOfBothSeasons(const ZoneFacts& zone) {
  struct Season {
    int64_t stamp;
    FILETIME fileTime;
    LocalClock local;
  };
  const Season seasons[] = {{kWinterStamp, UtcFileTime(2024, 1, 15, 12, 0, 0), zone.winter},
                            {kSummerStamp, UtcFileTime(2024, 7, 1, 12, 0, 0), zone.summer}};
  for (const Season& season : seasons) {
    SCOPED_TRACE(season.stamp);
    CPortableTime time;
    EXPECT_EQ(time.SetFromFileTime(season.fileTime, -1), season.stamp) << "the exact UTC instant";
    EXPECT_EQ(TicksOf(*time.GetAsFileTime()), TicksOf(season.fileTime));

    EXPECT_EQ(time.GetHour(), season.local.hour);
    EXPECT_EQ(time.GetMinute(), season.local.minute);
    EXPECT_EQ(time.GetDay(), season.stamp == kWinterStamp ? 15 : 1);
    struct tm local;
    ASSERT_NE(time.GetLocalTm(&local), nullptr);
    EXPECT_EQ(local.tm_isdst > 0 ? 1 : 0, season.local.dst);

    // Local calendar fields lead back to the same instant.
    SYSTEMTIME fields = {};
    ASSERT_TRUE(time.GetAsSystemTime(&fields));
    EXPECT_EQ(fields.wHour, season.local.hour);
    EXPECT_EQ(CPortableTime(fields).GetTime(), season.stamp);
    EXPECT_EQ(CPortableTime(fields, season.local.dst).GetTime(), season.stamp);
    if (zone.hasDaylightSaving && season.local.dst == 1) {
      // The same wall clock read as standard time is one hour later.
      EXPECT_EQ(CPortableTime(fields, 0).GetTime(), season.stamp + 3600);
    }
  }
}

void CheckOffsets(const ZoneFacts& zone) {
  struct tm now;
  std::memset(&now, 0, sizeof(now));
  ASSERT_NE(CPortableTime::Now().GetLocalTm(&now), nullptr);
  const int dstNow = now.tm_isdst > 0 ? 1 : 0;
  EXPECT_EQ(CPortableTime::GetStandardUtcOffsetHours(), zone.standardOffsetHours);
  EXPECT_EQ(CPortableTime::GetUtcOffsetHours(), zone.standardOffsetHours + dstNow);
}

void CheckRangeStart(const ZoneFacts& zone) {
  EXPECT_EQ(CPortableTime(CalendarFields(1970, 1, 1, 0, 0, 0)).GetTime(), zone.localEpochValue);
  EXPECT_EQ(CPortableTime(CalendarFields(1969, 12, 31, 12, 0, 0)).GetTime(), -1);
  FILETIME zero = {};
  EXPECT_EQ(CPortableTime(zero).GetTime(), -1);
  EXPECT_EQ(CPortableTime(-1).GetHour(), 0);
  EXPECT_EQ(CPortableTime(-1).GetYear(), 2000);
}

void CheckZone(const ZoneFacts& zone) {
  CheckStampsOfBothSeasons(zone);
  CheckOffsets(zone);
  CheckRangeStart(zone);
}

TEST(ZoneUtcTime, StampsOffsetsAndRange) {
  CheckZone({0, false, {12, 0, 0}, {12, 0, 0}, 0});
}

TEST(ZoneBerlinTime, StampsOffsetsAndRange) {
  CheckZone({1, true, {13, 0, 0}, {14, 0, 1}, -1});
}

TEST(ZoneKolkataTime, StampsOffsetsAndRange) {
  // UTC+5:30: the offsets lose the half hour.
  CheckZone({5, false, {17, 30, 0}, {17, 30, 0}, -1});
}

TEST(ZoneNewYorkTime, StampsOffsetsAndRange) {
  CheckZone({-5, true, {7, 0, 0}, {8, 0, 1}, 5 * 3600});
}

}  // namespace
