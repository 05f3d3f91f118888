#pragma once
// The range of time values that convert to and from calendar form: 1970-01-01 00:00:00 to
// 3000-12-31 23:59:59 UTC. Checked here as well as by the C runtime, so that every runtime
// (some accept values past the end) gives the same results.
#include <cstdint>

constexpr int64_t kLastValidTimeValue = 32535215999ll;

inline bool IsConvertibleTimeValue(int64_t value) { return value >= 0 && value <= kLastValidTimeValue; }
