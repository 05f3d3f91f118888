// FILETIME <-> SYSTEMTIME and UTC <-> local file times.
#include "conversions/CivilCalendar.h"
#include "platform/posix/LocalZone.h"
#include "platform/posix/Win32Time.h"

using namespace vexa::conversions;
using namespace vexa::posix;

namespace {

constexpr uint64_t kTicksPerMillisecond = 10000;
constexpr uint64_t kTicksPerSecond = 10000000;
constexpr uint64_t kTicksPerDay = kTicksPerSecond * 86400;
// FILETIME values with the top bit set are rejected, as Windows rejects them.
constexpr uint64_t kLargestFileTime = 0x7FFFFFFFFFFFFFFFull;
// The end of this year still lies below kLargestFileTime, so the tick arithmetic in
// SystemTimeToFileTime cannot overflow.
constexpr WORD kLastYear = 30827;

uint64_t Ticks(const FILETIME& time) {
  return (static_cast<uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
}

void StoreTicks(uint64_t ticks, FILETIME& time) {
  time.dwLowDateTime = static_cast<DWORD>(ticks);
  time.dwHighDateTime = static_cast<DWORD>(ticks >> 32);
}

// Day number of 1601-01-01, where FILETIME starts, in the calendar functions' own count. Adding it
// turns days since 1601 into that count, and subtracting it turns them back.
int64_t DayOfFirstTick() {
  static const int64_t day = DaysFromCivil(1601, 1, 1);
  return day;
}

bool Fail() {
  SetLastError(ERROR_INVALID_PARAMETER);
  return false;
}

// Windows adds the bias as plain 64-bit arithmetic; so do we.
BOOL ShiftByCurrentBias(const FILETIME* from, LPFILETIME to, int direction) {
  if (from == nullptr || to == nullptr) return Fail();
  // The offset is the one in force now, whatever the date of the stamp, so a winter time converted
  // in summer is shifted by the summer offset.
  const int64_t shift = static_cast<int64_t>(CurrentZoneOffset()) * static_cast<int64_t>(kTicksPerSecond);
  // A negative shift becomes a large unsigned number, and the wrapping sum then subtracts it. The
  // source is read in full before the result is stored, so both pointers may name the same
  // FILETIME.
  StoreTicks(Ticks(*from) + static_cast<uint64_t>(direction * shift), *to);
  return TRUE;
}

}  // namespace

BOOL WINAPI FileTimeToSystemTime(const FILETIME* fileTime, LPSYSTEMTIME systemTime) {
  if (fileTime == nullptr || systemTime == nullptr) return Fail();
  const uint64_t ticks = Ticks(*fileTime);
  if (ticks > kLargestFileTime) return Fail();
  const int64_t days = static_cast<int64_t>(ticks / kTicksPerDay) + DayOfFirstTick();
  // Ticks since midnight, from which the fields below are cut. For 13:45:30.250 it is
  // 495302500000: divided by ticks per minute that is 825, and 825 % 60 gives minute 45. Ticks
  // below a millisecond are dropped.
  const uint64_t inDay = ticks % kTicksPerDay;
  const CivilDate date = CivilFromDays(days);
  systemTime->wYear = static_cast<WORD>(date.year);
  systemTime->wMonth = static_cast<WORD>(date.month);
  systemTime->wDayOfWeek = static_cast<WORD>(WeekdayFromDays(days));
  systemTime->wDay = static_cast<WORD>(date.day);
  systemTime->wHour = static_cast<WORD>(inDay / (kTicksPerSecond * 3600));
  systemTime->wMinute = static_cast<WORD>(inDay / (kTicksPerSecond * 60) % 60);
  systemTime->wSecond = static_cast<WORD>(inDay / kTicksPerSecond % 60);
  systemTime->wMilliseconds = static_cast<WORD>(inDay / kTicksPerMillisecond % 1000);
  return TRUE;
}

BOOL WINAPI SystemTimeToFileTime(const SYSTEMTIME* systemTime, LPFILETIME fileTime) {
  if (systemTime == nullptr || fileTime == nullptr) return Fail();
  const SYSTEMTIME& st = *systemTime;
  // The day of the week is ignored, as Windows ignores it.
  if (st.wYear < 1601 || st.wYear > kLastYear || st.wMonth < 1 || st.wMonth > 12 || st.wDay < 1 ||
      st.wDay > DaysInMonth(st.wYear, st.wMonth) || st.wHour > 23 || st.wMinute > 59 ||
      st.wSecond > 59 || st.wMilliseconds > 999) {
    // Year and month are tested before DaysInMonth is called, so it gets only a valid month.
    // February 29 passes for 2024 and fails for 2023. The output is left untouched.
    return Fail();
  }
  // Never negative, since years before 1601 were refused above; the cast to unsigned therefore
  // keeps the value.
  const uint64_t days = static_cast<uint64_t>(DaysFromCivil(st.wYear, st.wMonth, st.wDay) - DayOfFirstTick());
  const uint64_t seconds = days * 86400 + st.wHour * 3600u + st.wMinute * 60u + st.wSecond;
  // For 1601-01-02 00:00:01.500, days is 1 and seconds 86401, which gives 864010000000 + 5000000 =
  // 864015000000 ticks.
  StoreTicks(seconds * kTicksPerSecond + st.wMilliseconds * kTicksPerMillisecond, *fileTime);
  return TRUE;
}

BOOL WINAPI FileTimeToLocalFileTime(const FILETIME* fileTime, LPFILETIME localFileTime) {
  return ShiftByCurrentBias(fileTime, localFileTime, +1);
}

// Undoes FileTimeToLocalFileTime exactly as long as the zone offset has not changed between the
// two calls.
BOOL WINAPI LocalFileTimeToFileTime(const FILETIME* localFileTime, LPFILETIME fileTime) {
  return ShiftByCurrentBias(localFileTime, fileTime, -1);
}
