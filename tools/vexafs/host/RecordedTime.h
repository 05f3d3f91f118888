#pragma once
// The instant an FSDateTime stands for. The record holds local time (fields 2 to 7) and the
// daylight-saving flag of that local time; its offset field gives whole hours only, which
// is wrong in zones such as UTC+5:30 or UTC-3:30. So the local fields are read back through
// this process's zone, as a host reads them in its own zone, and the flag chooses between
// the two instants of the hour that repeats when daylight saving ends.

#include <cstdint>
#include "contract/VexaHostInterfaces.h"

namespace vexafs::host {

// Seconds since 1970-01-01 00:00:00 UTC; false when a field is out of its range or the
// local time cannot be converted.
bool RecordedInstant(const FSDateTime& time, int64_t& seconds);

}  // namespace vexafs::host
