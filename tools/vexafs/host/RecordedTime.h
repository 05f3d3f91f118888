#pragma once
// The instant an FSDateTime stands for. The record holds local time (fields 2 to 7) together
// with the zone's standard offset and the daylight-saving flag of that local time, which
// together give its offset from UTC; no zone data of this process is consulted, so the
// conversion holds for the record as the plug-in wrote it.

#include <cstdint>
#include "contract/VexaHostInterfaces.h"

namespace vexa::host {

// Seconds since 1970-01-01 00:00:00 UTC; false when a field is out of its range.
bool RecordedInstant(const FSDateTime& time, int64_t& seconds);

}  // namespace vexa::host
