/*
 * Turns entries and their times into columns for people and JSON for scripts. Each time carries
 * its own status, so one the plug-in could not give is marked as such while the rest of the entry
 * is still shown. FormatTime prints the recorded local fields without converting them; Rfc3339Time
 * extends that text with an offset found by comparing the fields with the instant they name.
 * FormatLocalSeconds starts from an instant instead and must find the local fields itself.
 */
#include "tools/vexafs/output/EntryFormat.h"

#include <cstdio>
#include <ctime>
#include "conversions/CivilCalendar.h"
#include "tools/vexafs/disk/LocalTime.h"
#include "tools/vexafs/host/RecordedTime.h"
#include "tools/vexafs/output/EscapedText.h"

namespace vexafs::output {

namespace {

// The blanks after the status fill the cell out towards the 19 characters of a formatted time, to
// keep the later columns in place.
std::string TimeColumn(const host::EntryTime& time) {
  if (time.status != StatusOk) return "? status " + std::to_string(time.status) + "        ";
  return FormatTime(time.value);
}

// The offset from UTC of the record's local time, in minutes east: the local time read as if
// it were UTC, less the instant it names. A record the C library cannot turn into an instant
// gets the offset it states itself (whole hours, plus one in daylight saving).
int64_t UtcOffsetMinutes(const FSDateTime& time) {
  int64_t instant = 0;
  if (!ToUnixSeconds(time, instant))
    return static_cast<int64_t>(time.standardUtcOffset) * 60 + (time.daylightSaving > 0 ? 60 : 0);
  const int64_t days =
      vexa::conversions::DaysFromCivil(time.year, static_cast<unsigned>(time.month), static_cast<unsigned>(time.day));
  // For 18:04:56 in a zone at +05:30 the instant is 12:34:56 UTC, so the difference is 19800
  // seconds, or 330 minutes. Seconds in an offset are dropped by the division.
  const int64_t asUtc = days * 86400 + time.hour * 3600 + time.minute * 60 + time.second;
  return (asUtc - instant) / 60;
}

void PutTime(nlohmann::json& object, const char* field, const host::EntryTime& time) {
  if (time.status == StatusOk) {
    object[field] = Rfc3339Time(time.value);
  } else {
    object[field] = nullptr;
    object[std::string(field) + "Status"] = time.status;
  }
}

}  // namespace

std::string FormatTime(const FSDateTime& time) {
  char text[64];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", time.year, time.month, time.day,
                time.hour, time.minute, time.second);
  return text;
}

std::string FormatLocalSeconds(int64_t seconds) {
  char text[64];
  std::tm broken = {};
  if (os::SecondsToLocal(seconds, broken)) {
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &broken);
    return text;
  }
  // The Windows C runtime converts no time before 1970: such a time is shown with the zone's
  // standard offset, taken on 1970-01-02, when no daylight saving applies in the north.
  constexpr std::time_t kReference = 86400;
  const std::tm* reference = std::localtime(&kReference);
  // The same subtraction as in UtcOffsetMinutes, but in seconds: at +05:30 the reference reads
  // 1970-01-02 05:30:00, which gives 19800. Without a reference the time is shown in UTC.
  const int64_t offset = reference == nullptr ? 0
                                              : vexa::conversions::DaysFromCivil(reference->tm_year + 1900,
                                                                     static_cast<unsigned>(reference->tm_mon + 1),
                                                                     static_cast<unsigned>(reference->tm_mday)) * 86400 +
                                                    reference->tm_hour * 3600 + reference->tm_min * 60 +
                                                    reference->tm_sec - kReference;
  const int64_t local = seconds + offset;
  // Rounds down, where plain division would round towards zero. For local = -1 the day is -1 and
  // inDay 86399, which is 23:59:59 on 1969-12-31; day 0 would leave a negative time of day.
  const int64_t days = (local >= 0 ? local : local - 86399) / 86400;
  const int64_t inDay = local - days * 86400;
  const vexa::conversions::CivilDate date = vexa::conversions::CivilFromDays(days);
  std::snprintf(text, sizeof text, "%04lld-%02u-%02u %02d:%02d:%02d", static_cast<long long>(date.year), date.month,
                date.day,
                static_cast<int>(inDay / 3600), static_cast<int>(inDay / 60 % 60), static_cast<int>(inDay % 60));
  return text;
}

std::string Rfc3339Time(const FSDateTime& time) {
  std::string text = FormatTime(time);
  // Index 10 is the blank between date and time, given the four-digit year FormatTime writes.
  text[10] = 'T';
  const int64_t offset = UtcOffsetMinutes(time);
  // The sign is printed on its own, so hours and minutes must both come from a positive number:
  // -210 gives "-03:30".
  const int64_t magnitude = offset < 0 ? -offset : offset;
  char zone[16];
  std::snprintf(zone, sizeof zone, "%c%02d:%02d", offset < 0 ? '-' : '+', static_cast<int>(magnitude / 60),
                static_cast<int>(magnitude % 60));
  return text + zone;
}

bool ToUnixSeconds(const FSDateTime& time, int64_t& seconds) { return host::RecordedInstant(time, seconds); }

std::string HumanBytes(double bytes) {
  static const char* const kUnits[] = {"B", "KiB", "MiB", "GiB", "TiB"};
  size_t unit = 0;
  // 1536 becomes "1.5 KiB". The second condition stops at the last unit, so larger values stay in
  // TiB with a number above 1024.
  while (bytes >= 1024.0 && unit + 1 < sizeof kUnits / sizeof kUnits[0]) {
    bytes /= 1024.0;
    ++unit;
  }
  char text[32];
  std::snprintf(text, sizeof text, unit == 0 ? "%.0f %s" : "%.1f %s", bytes, kUnits[unit]);
  return text;
}

// The widths and gaps must match ListingHeader. The name comes last because its length varies, and
// is escaped so that it cannot break the line.
std::string ListingLine(const host::EntryInfo& info) {
  char size[32];
  if (info.isFolder)
    std::snprintf(size, sizeof size, "%14s", "-");
  else
    std::snprintf(size, sizeof size, "%14llu", static_cast<unsigned long long>(info.size));
  return std::string(info.isFolder ? "d" : "-") + " " + size + "  " + TimeColumn(info.modified) +
         "  " + TimeColumn(info.accessed) + "  " + TimeColumn(info.created) + "  " + Shown(info.name);
}

std::string ListingHeader() {
  char text[160];
  std::snprintf(text, sizeof text, "%-1s %14s  %-19s  %-19s  %-19s  %s", "k", "size", "modified", "accessed",
                "created", "name");
  return text;
}

nlohmann::json EntryJson(const host::EntryInfo& info) {
  nlohmann::json object;
  object["path"] = info.path;
  object["name"] = info.name;
  object["kind"] = info.isFolder ? "folder" : "file";
  // Null rather than 0 lets a script tell a folder from an empty file.
  if (info.isFolder)
    object["size"] = nullptr;
  else
    object["size"] = info.size;
  PutTime(object, "modified", info.modified);
  PutTime(object, "accessed", info.accessed);
  PutTime(object, "created", info.created);
  return object;
}

std::string JsonText(const nlohmann::json& value) {
  return value.dump(1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace vexafs::output
