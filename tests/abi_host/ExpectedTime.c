#include "ExpectedTime.h"

#include <stdio.h>

#include "HostChecks.h"

static int64_t Ticks(const FILETIME* time) {
  return (int64_t)(((uint64_t)time->dwHighDateTime << 32) | time->dwLowDateTime);
}

static void Print(const char* label, const FSDateTime* t) {
  fprintf(stderr, "  %s: %d | %04d-%02d-%02d %02d:%02d:%02d | offset %d | dst %d\n", label,
          t->reserved, t->year, t->month, t->day, t->hour, t->minute, t->second,
          t->standardUtcOffset, t->daylightSaving);
}

int CheckDateTime(const FSDateTime* actual, const FILETIME* stamp, const char* what) {
  SYSTEMTIME utc, local;
  FILETIME localTime;
  TIME_ZONE_INFORMATION zone;
  FileTimeToSystemTime(stamp, &utc);
  SystemTimeToTzSpecificLocalTime(NULL, &utc, &local);
  SystemTimeToFileTime(&local, &localTime);
  GetTimeZoneInformation(&zone);
  /* Rounded: the local SYSTEMTIME keeps milliseconds, not the stamp's 100 ns ticks. */
  const int64_t ticks = Ticks(&localTime) - Ticks(stamp);
  /* Half a minute is added away from zero before the truncating division. At UTC+2 with 5,000
     ticks lost, 71,999,995,000 becomes 72,299,995,000 and gives 120; plain division would give
     119. */
  const int64_t offsetMinutes = (ticks >= 0 ? ticks + 300000000 : ticks - 300000000) / 600000000;
  /* Windows biases are minutes added to local time to reach UTC, hence the negation: Bias -60 and
     StandardBias 0 give 60. */
  const int32_t standardMinutes = -(zone.Bias + zone.StandardBias);

  const FSDateTime expected = {0,           local.wSecond,        local.wMinute,
                               local.wHour, local.wDay,           local.wMonth,
                               local.wYear, standardMinutes / 60, offsetMinutes != standardMinutes};
  /* Any positive daylightSaving matches an expected 1, but a negative one fails even when 0 is
     expected. */
  const int same =
      actual->reserved == 0 && actual->second == expected.second &&
      actual->minute == expected.minute && actual->hour == expected.hour &&
      actual->day == expected.day && actual->month == expected.month &&
      actual->year == expected.year && actual->standardUtcOffset == expected.standardUtcOffset &&
      (actual->daylightSaving > 0) == (expected.daylightSaving > 0) && actual->daylightSaving >= 0;
  if (!CHECK(same)) {
    fprintf(stderr, "  time stamp of %s\n", what);
    Print("reported", actual);
    Print("expected", &expected);
  }
  return same;
}

static StampView g_view = NULL;

void SetStampView(StampView view) { g_view = view; }

FILETIME ViewedStamp(StampKind kind, FILETIME stamp) {
  if (g_view != NULL) g_view(kind, &stamp);
  return stamp;
}
