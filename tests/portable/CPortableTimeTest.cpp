// Time values, conversions and their range in UTC (the default test zone).
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <thread>
#include "portable/CPortableTime.h"
#include "tests/portable/TimeTestSupport.h"

using namespace vexa::test;

namespace {

TEST(PortableTimeValue, DefaultIsTheEpoch) {
  const CPortableTime epoch;
  EXPECT_EQ(epoch.GetTime(), 0);
  struct tm fields;
  // The caller's record is filled and its own address returned, so the result can be tested and
  // used in one expression.
  ASSERT_EQ(epoch.GetGmtTm(&fields), &fields);
  EXPECT_EQ(fields.tm_year, 70);
  EXPECT_EQ(fields.tm_mon, 0);
  EXPECT_EQ(fields.tm_mday, 1);
  EXPECT_EQ(fields.tm_hour, 0);
  EXPECT_EQ(fields.tm_min, 0);
  EXPECT_EQ(fields.tm_sec, 0);
  // Weekdays count from Sunday as 0, and 1 January 1970 was a Thursday.
  EXPECT_EQ(fields.tm_wday, 4);
  EXPECT_EQ(fields.tm_yday, 0);
}

TEST(PortableTimeValue, ConversionsOutsideTheRangeFail) {
  // The values just outside each end, -1 and one past the last valid second, are joined by others
  // far from the limits.
  const int64_t values[] = {-1, -86400, kLastValidSecond + 1, INT64_MAX};
  for (int64_t value : values) {
    const CPortableTime time(value);
    struct tm mine;
    // Every byte gets a known pattern, so an int field reads 0x5A5A5A5A as long as a failed
    // conversion has written nothing.
    std::memset(&mine, 0x5A, sizeof(mine));
    EXPECT_EQ(time.GetLocalTm(&mine), nullptr) << value;
    EXPECT_EQ(time.GetGmtTm(&mine), nullptr) << value;
    EXPECT_EQ(mine.tm_year, 0x5A5A5A5A) << "the caller's record stays untouched";
    EXPECT_EQ(time.GetLocalTm(nullptr), nullptr);
    // The getters have no way to report failure: the year falls back to 2000 and the other fields
    // to 0. Code that needs to know must use a conversion that returns null or false.
    EXPECT_EQ(time.GetYear(), 2000) << value;
    EXPECT_EQ(time.GetMonth(), 0);
    EXPECT_EQ(time.GetDay(), 0);
    EXPECT_EQ(time.GetHour(), 0);
    EXPECT_EQ(time.GetMinute(), 0);
    EXPECT_EQ(time.GetSecond(), 0);
    EXPECT_EQ(time.GetDayOfWeek(), 0);
    SYSTEMTIME st = CalendarFields(1999, 9, 9, 9, 9, 9);
    EXPECT_FALSE(time.GetAsSystemTime(&st));
    EXPECT_EQ(st.wYear, 1999);
  }
  // A valid time with no record to fill is refused too.
  EXPECT_FALSE(CPortableTime(0).GetAsSystemTime(nullptr));
}

TEST(PortableTimeValue, LastSecondOfTheRange) {
  const CPortableTime last(kLastValidSecond);
  struct tm fields;
  ASSERT_NE(last.GetGmtTm(&fields), nullptr);
  EXPECT_EQ(fields.tm_year + 1900, 3000);
  EXPECT_EQ(fields.tm_mon, 11);
  EXPECT_EQ(fields.tm_mday, 31);
  // 23 * 3600 + 59 * 60 + 59 = 86399, the last second of the day.
  EXPECT_EQ(fields.tm_hour * 3600 + fields.tm_min * 60 + fields.tm_sec, 86399);
  EXPECT_EQ(last.GetYear(), 3000);
}

TEST(PortableTimeValue, SharedBuffersHoldTheNewestResult) {
  const CPortableTime first(1000000000);
  const CPortableTime second(kSummerStamp);
  struct tm* a = first.GetLocalTm(nullptr);
  ASSERT_NE(a, nullptr);
  struct tm* b = second.GetLocalTm(nullptr);
  // Both calls return the same buffer, so a now shows the second time. A caller that needs two
  // results at once must pass its own records.
  EXPECT_EQ(a, b);
  EXPECT_EQ(a->tm_year + 1900, 2024);

  struct tm mine;
  EXPECT_EQ(first.GetLocalTm(&mine), &mine);
  EXPECT_EQ(a->tm_year + 1900, 2001) << "a caller's record still overwrites the shared buffer";

  struct tm* gmt = second.GetGmtTm(nullptr);
  ASSERT_NE(gmt, nullptr);
  // UTC results have a separate buffer, so asking for one leaves the last local result in place.
  EXPECT_NE(gmt, a);
  EXPECT_EQ(a->tm_year + 1900, 2001);
  EXPECT_EQ(CPortableTimeSpan(93784).GetSeconds(), 4);
  EXPECT_EQ(a->tm_year + 1900, 2001) << "the span has a buffer of its own";
  EXPECT_EQ(gmt->tm_year + 1900, 2024);
}

// Each thread has buffers of its own: a conversion on another thread neither hands out this
// thread's buffer nor changes what it holds.
TEST(PortableTimeValue, SharedBuffersBelongToTheirThread) {
  const CPortableTime mine(1000000000);
  struct tm* local = mine.GetLocalTm(nullptr);
  struct tm* gmt = mine.GetGmtTm(nullptr);
  ASSERT_NE(local, nullptr);
  ASSERT_NE(gmt, nullptr);
  struct tm* otherLocal = nullptr;
  struct tm* otherGmt = nullptr;
  // The addresses are taken while both threads are running and only compared afterwards; the other
  // thread's buffers end with it and must not be read after the join.
  std::thread([&] {
    const CPortableTime other(kSummerStamp);
    otherLocal = other.GetLocalTm(nullptr);
    otherGmt = other.GetGmtTm(nullptr);
    EXPECT_EQ(CPortableTimeSpan(59).GetSeconds(), 59);
  }).join();
  EXPECT_NE(otherLocal, local);
  EXPECT_NE(otherGmt, gmt);
  EXPECT_EQ(local->tm_year + 1900, 2001);
  EXPECT_EQ(gmt->tm_year + 1900, 2001);
  EXPECT_EQ(mine.GetLocalTm(nullptr), local) << "the same thread gets the same buffer again";
}

TEST(PortableTimeFileTime, ExactInstantAndRange) {
  struct Case {
    uint64_t ticks;
    int64_t value;
  };
  // A FILETIME counts 100-nanosecond ticks, 10000000 to the second. The rows stand on both sides
  // of each limit: one tick before 1970 gives -1, and the last tick of the year 3000 still counts.
  const Case cases[] = {
      {0, -1},
      {kTicksAt1970 - 1, -1},
      {kTicksAt1970, 0},
      {kTicksAt1970 + 9999999, 0},  // rounded down to the second
      {kTicksAt1970 + 10000000, 1},
      {TicksOf(UtcFileTime(2024, 1, 15, 12, 0, 0)), kWinterStamp},
      {TicksOf(UtcFileTime(2024, 7, 1, 12, 0, 0)) + 5000000, kSummerStamp},
      {TicksOf(UtcFileTime(3000, 12, 31, 23, 59, 59)), kLastValidSecond},
      {TicksOf(UtcFileTime(3000, 12, 31, 23, 59, 59)) + 9999999, kLastValidSecond},
      {TicksOf(UtcFileTime(3001, 1, 1, 0, 0, 0)), -1},
      {0x7FFFFFFFFFFFFFFFull, -1},
      {0xFFFFFFFFFFFFFFFFull, -1},
  };
  for (const Case& c : cases) {
    const FILETIME ft = FileTimeFromTicks(c.ticks);
    // The starting value is none of the expected ones, so a call that left the object alone would
    // fail, also in the rows that expect -1.
    CPortableTime time(12345);
    EXPECT_EQ(time.SetFromFileTime(ft, -1), c.value) << c.ticks;
    EXPECT_EQ(time.GetTime(), c.value);
    EXPECT_EQ(CPortableTime(ft).GetTime(), c.value);
    CPortableTime assigned(777);
    assigned = ft;
    EXPECT_EQ(assigned.GetTime(), c.value);
    // The daylight argument must not shift the result, since a FILETIME already names an exact
    // instant.
    for (int32_t dst : {0, 1}) EXPECT_EQ(CPortableTime(ft, dst).GetTime(), c.value) << "dst " << dst;
  }
}

TEST(PortableTimeFileTime, GetAsFileTimeIsTheExactInverse) {
  const int64_t values[] = {0, 1, 1000000000, kWinterStamp, kSummerStamp, kLastValidSecond};
  for (int64_t value : values) {
    CPortableTime time(value);
    const FILETIME* ft = time.GetAsFileTime();
    ASSERT_NE(ft, nullptr);
    struct tm utc;
    ASSERT_NE(time.GetGmtTm(&utc), nullptr);
    // The expected ticks are built from calendar fields, a different route from the one under
    // test, and the next check then converts back.
    const FILETIME expected = UtcFileTime(utc.tm_year + 1900, utc.tm_mon + 1, utc.tm_mday, utc.tm_hour, utc.tm_min,
                                          utc.tm_sec);
    EXPECT_EQ(TicksOf(*ft), TicksOf(expected)) << value;
    EXPECT_EQ(CPortableTime(*ft).GetTime(), value);
  }
  const int64_t outside[] = {-1, -5, kLastValidSecond + 1};
  for (int64_t value : outside) {
    CPortableTime time(value);
    // A time outside the range still yields a pointer, but to zero ticks, so callers must check
    // the value and not the pointer.
    EXPECT_EQ(TicksOf(*time.GetAsFileTime()), 0u) << value;
  }
  CPortableTime time(1);
  const FILETIME* first = time.GetAsFileTime();
  time = static_cast<int64_t>(2);
  // The same object hands out the same address again, and the later call replaces what it holds: 2
  // seconds after 1970 add 20000000 ticks. A caller that keeps the older result must copy it.
  EXPECT_EQ(time.GetAsFileTime(), first);
  EXPECT_EQ(TicksOf(*first), kTicksAt1970 + 20000000);
}

TEST(PortableTimeCalendar, FromLocalFieldsInUtc) {
  struct Case {
    SYSTEMTIME fields;
    int64_t value;
  };
  // -1 is the failure value for every date before 1970, including the second directly before it.
  // Out-of-range months and days are carried over instead: 2001-13-01 becomes 2002-01-01, and
  // 2024-03-00 becomes 2024-02-29.
  const Case cases[] = {
      {CalendarFields(1970, 1, 1, 0, 0, 0), 0},
      {CalendarFields(1969, 12, 31, 23, 59, 59), -1},
      {CalendarFields(1969, 6, 1, 0, 0, 0), -1},
      {CalendarFields(2001, 9, 9, 1, 46, 40), 1000000000},
      {CalendarFields(2024, 7, 1, 12, 0, 0), kSummerStamp},
      {CalendarFields(3000, 12, 31, 23, 59, 59), kLastValidSecond},
      {CalendarFields(3001, 1, 1, 0, 0, 0), -1},
      {CalendarFields(2001, 13, 1, 0, 0, 0), 1009843200},  // month 13: January of the next year
      {CalendarFields(2024, 3, 0, 0, 0, 0), 1709164800},   // day 0: the last day of February
  };
  for (const Case& c : cases) {
    SYSTEMTIME st = c.fields;
    // The milliseconds are dropped, not rounded: 999 of them must not move the time on to the next
    // second.
    st.wMilliseconds = 999;
    st.wDayOfWeek = 6;  // ignored
    CPortableTime time(55);
    EXPECT_EQ(time.SetFromSystemTime(st, -1), c.value) << c.fields.wYear << "-" << c.fields.wMonth;
    EXPECT_EQ(time.GetTime(), c.value);
    EXPECT_EQ(CPortableTime(st).GetTime(), c.value);
    CPortableTime assigned(55);
    assigned = st;
    EXPECT_EQ(assigned.GetTime(), c.value);
    // The constructor from separate fields must follow the same rules, including the carry and the
    // -1 for years out of range.
    const CPortableTime fromFields(c.fields.wYear, c.fields.wMonth, c.fields.wDay, c.fields.wHour,
                                   c.fields.wMinute, c.fields.wSecond);
    EXPECT_EQ(fromFields.GetTime(), c.value);
  }
}

TEST(PortableTimeCalendar, FieldGettersAndSystemTime) {
  const CPortableTime time(1000000000);  // 2001-09-09 01:46:40 UTC, a Sunday
  EXPECT_EQ(time.GetYear(), 2001);
  EXPECT_EQ(time.GetMonth(), 9);
  EXPECT_EQ(time.GetDay(), 9);
  EXPECT_EQ(time.GetHour(), 1);
  EXPECT_EQ(time.GetMinute(), 46);
  EXPECT_EQ(time.GetSecond(), 40);
  EXPECT_EQ(time.GetDayOfWeek(), 0);

  // Each field starts with a value that differs from the expected one, so a field left unwritten
  // would show. The milliseconds must come back as 0, since the time holds whole seconds.
  SYSTEMTIME st = CalendarFields(1, 1, 1, 1, 1, 1);
  st.wMilliseconds = 123;
  st.wDayOfWeek = 5;
  ASSERT_TRUE(time.GetAsSystemTime(&st));
  EXPECT_EQ(st.wYear, 2001);
  EXPECT_EQ(st.wMonth, 9);
  EXPECT_EQ(st.wDay, 9);
  EXPECT_EQ(st.wHour, 1);
  EXPECT_EQ(st.wMinute, 46);
  EXPECT_EQ(st.wSecond, 40);
  EXPECT_EQ(st.wDayOfWeek, 0);
  EXPECT_EQ(st.wMilliseconds, 0);
}

TEST(PortableTimeArithmetic, ComparisonsAndSpans) {
  struct Case {
    int64_t a;
    int64_t b;
  };
  // The last pair is too far apart for its difference to fit in 64 bits, so ordering by
  // subtraction would give a wrong answer.
  const Case cases[] = {{-1, 0}, {0, 0}, {40, 100}, {100, 40}, {INT64_MIN, INT64_MAX}};
  for (const Case& c : cases) {
    const CPortableTime a(c.a);
    const CPortableTime b(c.b);
    EXPECT_EQ(a == b, c.a == c.b) << c.a << " " << c.b;
    EXPECT_EQ(a == c.b, c.a == c.b);
    EXPECT_EQ(a != b, c.a != c.b);
    EXPECT_EQ(a < b, c.a < c.b);
    EXPECT_EQ(a > b, c.a > c.b);
    EXPECT_EQ(a <= b, c.a <= c.b);
  }
  EXPECT_EQ((CPortableTime(100) - CPortableTime(40)).GetTimeSpan(), 60);
  EXPECT_EQ((CPortableTime(40) + CPortableTimeSpan(-40)).GetTime(), 0);
  // Arithmetic does not clamp: 40 - 50 gives -10, a value that can be stored and compared although
  // the calendar conversions refuse it.
  EXPECT_EQ((CPortableTime(40) - CPortableTimeSpan(50)).GetTime(), -10);
  CPortableTime moving(10);
  moving += CPortableTimeSpan(5);
  EXPECT_EQ(moving.GetTime(), 15);
  moving -= CPortableTimeSpan(20);
  EXPECT_EQ(moving.GetTime(), -5);
}

TEST(PortableTimeArithmetic, CopiesOwnTheirValue) {
  CPortableTime original(10);
  CPortableTime copy(original);
  copy = static_cast<int64_t>(20);
  EXPECT_EQ(original.GetTime(), 10);
  CPortableTime assigned;
  assigned = original;
  original = static_cast<int64_t>(30);
  EXPECT_EQ(assigned.GetTime(), 10);
  // Self-assignment through a second name must keep the value.
  const CPortableTime& itself = assigned;
  assigned = itself;
  EXPECT_EQ(assigned.GetTime(), 10);

  CPortableTimeSpan span(7);
  CPortableTimeSpan spanCopy(span);
  spanCopy = CPortableTimeSpan(8);
  EXPECT_EQ(span.GetTimeSpan(), 7);
  EXPECT_EQ(spanCopy.GetTimeSpan(), 8);
}

TEST(PortableTimeSpan, FromPartsInThirtyTwoBits) {
  struct Case {
    int32_t days, hours, minutes, seconds;
    int64_t value;
  };
  // 24855 days, 3 hours, 14 minutes and 7 seconds are 2147472000 + 11647 = 2147483647. 25000 days
  // are 2160000000 seconds, which wraps by 4294967296 to -2134967296.
  const Case cases[] = {
      {1, 2, 3, 4, 93784},
      {0, 0, 0, -5, -5},
      {-1, 0, 0, 0, -86400},
      {24855, 3, 14, 7, 2147483647},       // the largest span that fits
      {25000, 0, 0, 0, -2134967296},       // formed in 32 bits: wraps, then widened with its sign
  };
  for (const Case& c : cases)
    EXPECT_EQ(CPortableTimeSpan(c.days, c.hours, c.minutes, c.seconds).GetTimeSpan(), c.value) << c.days;
  // GetSeconds gives the part left after whole minutes, not the total: 93784 = 1563 * 60 + 4. A
  // negative span gives 0.
  EXPECT_EQ(CPortableTimeSpan(93784).GetSeconds(), 4);
  EXPECT_EQ(CPortableTimeSpan(59).GetSeconds(), 59);
  EXPECT_EQ(CPortableTimeSpan(-5).GetSeconds(), 0);
}

TEST(PortableTimeClock, NowAndTickCount) {
  const auto system = std::chrono::duration_cast<std::chrono::seconds>(
                          std::chrono::system_clock::now().time_since_epoch()).count();
  const int64_t now = CPortableTime::Now().GetTime();
  // The two clocks are read one after the other and may fall into different seconds, so a small
  // difference is allowed.
  EXPECT_LE(std::llabs(now - static_cast<int64_t>(system)), 2);

  // The tick's granularity is coarse on some systems (about 16 ms), so the margins are wide.
  const uint32_t before = CPortableTime::GetTickCountMs();
  Sleep(250);
  const uint32_t after = CPortableTime::GetTickCountMs();
  // Unsigned subtraction stays right when the 32-bit counter wraps between the readings: from
  // 4294967290 to 244 it still gives 250.
  EXPECT_GE(static_cast<uint32_t>(after - before), 200u);
  EXPECT_LT(static_cast<uint32_t>(after - before), 5000u);
  // The counter must also share its starting point with GetTickCount, not just its speed.
  EXPECT_LT(static_cast<uint32_t>(GetTickCount() - after), 1000u);
}

}  // namespace
