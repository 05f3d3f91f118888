#include "tools/vexafs/output/EntryFormat.h"

#include <cstdio>
#include "tools/vexafs/host/RecordedTime.h"
#include "tools/vexafs/output/EscapedText.h"

namespace vexa::host {

namespace {

std::string TimeColumn(const EntryTime& time) {
  if (time.status != StatusOk) return "? status " + std::to_string(time.status) + "        ";
  return FormatTime(time.value);
}

void PutTime(nlohmann::json& object, const char* field, const EntryTime& time) {
  if (time.status == StatusOk) {
    std::string text = FormatTime(time.value);
    text[10] = 'T';
    object[field] = text;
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

bool ToUnixSeconds(const FSDateTime& time, int64_t& seconds) { return RecordedInstant(time, seconds); }

std::string HumanBytes(double bytes) {
  static const char* const kUnits[] = {"B", "KiB", "MiB", "GiB", "TiB"};
  size_t unit = 0;
  while (bytes >= 1024.0 && unit + 1 < sizeof kUnits / sizeof kUnits[0]) {
    bytes /= 1024.0;
    ++unit;
  }
  char text[32];
  std::snprintf(text, sizeof text, unit == 0 ? "%.0f %s" : "%.1f %s", bytes, kUnits[unit]);
  return text;
}

std::string ListingLine(const EntryInfo& info) {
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

nlohmann::json EntryJson(const EntryInfo& info) {
  nlohmann::json object;
  object["path"] = info.path;
  object["name"] = info.name;
  object["kind"] = info.isFolder ? "folder" : "file";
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

}  // namespace vexa::host
