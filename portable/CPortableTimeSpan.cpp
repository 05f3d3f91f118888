/*
 * Holds a signed number of seconds in an allocated cell; copying transfers the number and not the
 * pointer, so each destructor frees its own cell.
 */
#include "portable/CPortableTimeSpan.h"

#include "platform/Win32.h"
#include "portable/TimeConversionBuffers.h"
#include "portable/TimeRange.h"

CPortableTimeSpan::CPortableTimeSpan(int64_t seconds) : m_value(new int64_t(seconds)) {}

// 1 day, 2 hours, 3 minutes and 4 seconds give 93784. 30000 days exceed 32 signed bits and become
// -1702967296.
CPortableTimeSpan::CPortableTimeSpan(int32_t days, int32_t hours, int32_t minutes, int32_t seconds)
    : m_value(new int64_t(0)) {
  // 32-bit arithmetic that wraps like the machine's, then widened with its sign.
  const uint32_t total = ((static_cast<uint32_t>(days) * 24u + static_cast<uint32_t>(hours)) * 60u +
                          static_cast<uint32_t>(minutes)) * 60u + static_cast<uint32_t>(seconds);
  *m_value = static_cast<int32_t>(total);
}

CPortableTimeSpan::CPortableTimeSpan(const CPortableTimeSpan& other) : m_value(new int64_t(*other.m_value)) {}

CPortableTimeSpan& CPortableTimeSpan::operator=(const CPortableTimeSpan& other) {
  *m_value = *other.m_value;
  return *this;
}

CPortableTimeSpan::~CPortableTimeSpan() {
  delete m_value;
  m_value = nullptr;
}

// Gives the seconds within the minute, not the total: 125 yields 5 where the zone offset is whole
// minutes.
int32_t CPortableTimeSpan::GetSeconds() const {
  struct tm& fields = SharedSpanTm();
  const __time64_t value = *m_value;
  if (!IsConvertibleTimeValue(value) || _localtime64_s(&fields, &value) != 0) return 0;
  return fields.tm_sec;
}
