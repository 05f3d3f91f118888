#pragma once
// A point in time: signed 64-bit seconds since 1970-01-01 00:00:00 UTC, held in a cell of its
// own that every object allocates (copies included). Conversions from calendar fields and to
// broken-down time go through the C runtime (valid range 1970 to 3000-12-31 23:59:59 UTC);
// conversions from and to FILETIME are exact, as both sides are UTC instants.

#include <cstdint>
#include <ctime>
#include "platform/Win32.h"
#include "portable/CPortableTimeSpan.h"

class CPortableTime {
 public:
  CPortableTime();
  explicit CPortableTime(int64_t value);
  // Local calendar fields (full year, month 1 to 12); the DST flag goes to _mktime64.
  CPortableTime(int32_t year, int32_t month, int32_t day, int32_t hour, int32_t minute,
                int32_t second, int32_t dst = -1);
  explicit CPortableTime(const SYSTEMTIME& localTime, int32_t dst = -1);
  explicit CPortableTime(const FILETIME& fileTime, int32_t dst = -1);
  CPortableTime(const CPortableTime& other);
  virtual ~CPortableTime();

  CPortableTime& operator=(const CPortableTime& other);
  CPortableTime& operator=(const FILETIME& fileTime);
  CPortableTime& operator=(const SYSTEMTIME& localTime);
  CPortableTime& operator=(int64_t value);

  // The exact UTC instant, rounded down to the second; -1 before 1970 or after 3000.
  // The DST flag is accepted for the calling convention; an instant does not need it.
  int64_t SetFromFileTime(const FILETIME& fileTime, int32_t dst = -1);
  // Local calendar fields through _mktime64 (-1 when it rejects them); milliseconds dropped.
  int64_t SetFromSystemTime(const SYSTEMTIME& localTime, int32_t dst = -1);
  int64_t GetTime() const { return *m_value; }

  // Broken-down time in this thread's first (local) or second (UTC) shared buffer, copied to
  // out when given; returns out or the shared buffer, null when the conversion fails.
  struct tm* GetLocalTm(struct tm* out) const;
  struct tm* GetGmtTm(struct tm* out) const;

  // Local calendar fields; the year is 2000 and the others 0 when the conversion fails.
  int32_t GetYear() const;
  int32_t GetMonth() const;
  int32_t GetDay() const;
  int32_t GetHour() const;
  int32_t GetMinute() const;
  int32_t GetSecond() const;
  int32_t GetDayOfWeek() const;

  // Local calendar fields; false and out untouched when the conversion fails.
  bool GetAsSystemTime(SYSTEMTIME* out) const;
  // The exact FILETIME of the value (zero outside the valid range), kept in this object
  // until the next call.
  const FILETIME* GetAsFileTime();

  bool operator==(const CPortableTime& other) const { return GetTime() == other.GetTime(); }
  bool operator==(int64_t value) const { return GetTime() == value; }
  bool operator!=(const CPortableTime& other) const { return GetTime() != other.GetTime(); }
  bool operator<(const CPortableTime& other) const { return GetTime() < other.GetTime(); }
  bool operator>(const CPortableTime& other) const { return GetTime() > other.GetTime(); }
  bool operator<=(const CPortableTime& other) const { return GetTime() <= other.GetTime(); }

  CPortableTime operator+(const CPortableTimeSpan& span) const;
  CPortableTime operator-(const CPortableTimeSpan& span) const;
  CPortableTimeSpan operator-(const CPortableTime& other) const;
  CPortableTime& operator+=(CPortableTimeSpan span);
  CPortableTime& operator-=(CPortableTimeSpan span);

  static CPortableTime Now();
  // Local time minus UTC in whole hours (truncated), daylight saving included.
  static int32_t GetUtcOffsetHours();
  // The same without daylight saving.
  static int32_t GetStandardUtcOffsetHours();
  // Milliseconds since the system started, wrapping after about 49.7 days.
  static uint32_t GetTickCountMs();

 private:
  int64_t* m_value;
  FILETIME m_fileTime;
};
