#pragma once
// Stamps for the time tests, built through the system's own calendar conversion so that they
// do not depend on the code under test.
#include <cstdint>
#include "platform/Win32.h"

namespace vexa::test {

inline FILETIME FileTimeFromTicks(uint64_t ticks) {
  FILETIME ft;
  ft.dwLowDateTime = static_cast<DWORD>(ticks);
  ft.dwHighDateTime = static_cast<DWORD>(ticks >> 32);
  return ft;
}

inline uint64_t TicksOf(const FILETIME& ft) {
  return (static_cast<uint64_t>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime;
}

inline SYSTEMTIME CalendarFields(int year, int month, int day, int hour, int minute, int second) {
  SYSTEMTIME st = {};
  st.wYear = static_cast<WORD>(year);
  st.wMonth = static_cast<WORD>(month);
  st.wDay = static_cast<WORD>(day);
  st.wHour = static_cast<WORD>(hour);
  st.wMinute = static_cast<WORD>(minute);
  st.wSecond = static_cast<WORD>(second);
  return st;
}

// The FILETIME of a UTC calendar moment, from the system.
inline FILETIME UtcFileTime(int year, int month, int day, int hour, int minute, int second) {
  const SYSTEMTIME st = CalendarFields(year, month, day, hour, minute, second);
  FILETIME ft = {};
  SystemTimeToFileTime(&st, &ft);
  return ft;
}

// Two stamps, one from each daylight-saving season of the northern hemisphere.
constexpr int64_t kWinterStamp = 1705320000;  // 2024-01-15 12:00:00 UTC
constexpr int64_t kSummerStamp = 1719835200;  // 2024-07-01 12:00:00 UTC
constexpr int64_t kLastValidSecond = 32535215999;  // 3000-12-31 23:59:59 UTC
constexpr uint64_t kTicksAt1970 = 116444736000000000ull;

}  // namespace vexa::test
