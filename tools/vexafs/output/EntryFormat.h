#pragma once
// How entries and times are shown: columns for people, JSON objects for scripts.

#include <cstdint>
#include <string>
#include <nlohmann/json.hpp>
#include "tools/vexafs/host/PluginTree.h"

namespace vexafs::output {

// "YYYY-MM-DD HH:MM:SS" in the local zone, as the plug-in gave it.
std::string FormatTime(const FSDateTime& time);
// Seconds since 1970-01-01 00:00:00 UTC as "YYYY-MM-DD HH:MM:SS" in the local zone, before
// 1970 too.
std::string FormatLocalSeconds(int64_t seconds);
// The record as RFC 3339 text with the local zone's offset from UTC at that moment, so that a
// reader can turn it into an instant: "2026-01-15T18:04:56+05:30".
std::string Rfc3339Time(const FSDateTime& time);
// The same moment as seconds since 1970-01-01 00:00:00 UTC, through the C library's local
// zone and the record's daylight-saving flag; false when it cannot be represented.
bool ToUnixSeconds(const FSDateTime& time, int64_t& seconds);

// "12.3 MiB".
std::string HumanBytes(double bytes);

// One `ls -l`-like line: kind, size, modified, accessed and created times, name; and the
// header line that names those columns.
std::string ListingLine(const host::EntryInfo& info);
std::string ListingHeader();

// {"path", "name", "kind", "size", "modified", "accessed", "created"}, the times as
// Rfc3339Time; a time the plug-in could not give is null, with "<time>Status" holding its
// status code.
nlohmann::json EntryJson(const host::EntryInfo& info);

// The JSON text of value, indented by one; a name holding bytes that are not UTF-8 (which
// JSON text cannot carry) has each of them replaced by U+FFFD.
std::string JsonText(const nlohmann::json& value);

}  // namespace vexafs::output
