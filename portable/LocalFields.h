#pragma once
// A time value as local broken-down time in a record of the caller, without any shared
// buffer (the field getters and the host's time records convert this way).
#include <cstdint>
#include <ctime>

// False when the value is outside the convertible range or the C runtime rejects it; the
// record's contents are then undefined.
bool ToLocalFields(int64_t value, struct tm& fields);
