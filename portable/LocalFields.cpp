/*
 * The range check runs first, so the C runtime sees only convertible values.
 */
#include "portable/LocalFields.h"

#include "platform/Win32.h"
#include "portable/TimeRange.h"

bool ToLocalFields(int64_t value, struct tm& fields) {
  const __time64_t time = value;
  return IsConvertibleTimeValue(value) && _localtime64_s(&fields, &time) == 0;
}
