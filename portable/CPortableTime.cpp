/*
 * Keeps a time as seconds since 1970 in a heap cell and converts it to and from calendar fields,
 * SYSTEMTIME and FILETIME. Local calendar input passes through MakeLocalTime to _mktime64, while
 * FILETIME input is plain integer arithmetic; both report a failure by storing -1. On the way out,
 * the single-field getters break the value down into a stack record, whereas GetLocalTm and
 * GetGmtTm fill shared buffers that a later conversion overwrites. The UTC offset is found by
 * combining the two directions.
 */
#include "portable/CPortableTime.h"

#include <cstring>
#include "portable/LocalFields.h"
#include "portable/TimeConversionBuffers.h"
#include "portable/TimeRange.h"

namespace {

// FILETIME counts 100-ns ticks since 1601-01-01 UTC; the value counts seconds since 1970.
constexpr uint64_t kTicksPerSecond = 10000000ull;
// The epochs lie 134774 days apart: 134774 * 86400 seconds * 10000000 ticks.
constexpr uint64_t kTicksAt1970 = 116444736000000000ull;

// _mktime64 normalises fields outside their usual range, so month 14 of 2023 comes out as February
// 2024. It ignores tm_wday on input, and a negative dst lets it decide whether daylight saving
// applies.
int64_t MakeLocalTime(int32_t year, int32_t month, int32_t day, int32_t hour, int32_t minute, int32_t second,
                      int32_t dayOfWeek, int32_t dst) {
  struct tm fields;
  std::memset(&fields, 0, sizeof(fields));
  fields.tm_year = year - 1900;
  fields.tm_mon = month - 1;
  fields.tm_mday = day;
  fields.tm_hour = hour;
  fields.tm_min = minute;
  fields.tm_sec = second;
  fields.tm_wday = dayOfWeek;
  fields.tm_isdst = dst;
  return _mktime64(&fields);
}

// With a null out the caller gets the shared buffer itself and must read it before the next
// conversion on this thread. On failure out is left as it was.
struct tm* DeliverFields(struct tm& shared, bool converted, struct tm* out) {
  if (!converted) return nullptr;
  if (out == nullptr) return &shared;
  std::memcpy(out, &shared, sizeof(struct tm));
  return out;
}

}  // namespace

CPortableTime::CPortableTime() : m_value(new int64_t(0)), m_fileTime() {}

CPortableTime::CPortableTime(int64_t value) : m_value(new int64_t(value)), m_fileTime() {}

CPortableTime::CPortableTime(int32_t year, int32_t month, int32_t day, int32_t hour, int32_t minute,
                             int32_t second, int32_t dst)
    : m_value(new int64_t(MakeLocalTime(year, month, day, hour, minute, second, 0, dst))), m_fileTime() {}

// Delegating to the default constructor allocates the cell first; SetFromSystemTime writes through
// m_value and needs it to exist.
CPortableTime::CPortableTime(const SYSTEMTIME& localTime, int32_t dst) : CPortableTime() {
  SetFromSystemTime(localTime, dst);
}

CPortableTime::CPortableTime(const FILETIME& fileTime, int32_t dst) : CPortableTime() {
  SetFromFileTime(fileTime, dst);
}

// The number goes into a new cell because each destructor deletes its own. The FILETIME record
// starts at zero and is not copied.
CPortableTime::CPortableTime(const CPortableTime& other) : m_value(new int64_t(*other.m_value)), m_fileTime() {}

CPortableTime::~CPortableTime() {
  delete m_value;
  m_value = nullptr;
}

// Copies the number and not the pointer, so no two objects share a cell and self-assignment
// changes nothing.
CPortableTime& CPortableTime::operator=(const CPortableTime& other) {
  *m_value = *other.m_value;
  return *this;
}

CPortableTime& CPortableTime::operator=(const FILETIME& fileTime) {
  SetFromFileTime(fileTime, -1);
  return *this;
}

CPortableTime& CPortableTime::operator=(const SYSTEMTIME& localTime) {
  SetFromSystemTime(localTime, -1);
  return *this;
}

CPortableTime& CPortableTime::operator=(int64_t value) {
  *m_value = value;
  return *this;
}

int64_t CPortableTime::SetFromFileTime(const FILETIME& fileTime, int32_t) {
  const uint64_t ticks = (static_cast<uint64_t>(fileTime.dwHighDateTime) << 32) | fileTime.dwLowDateTime;
  int64_t value = -1;
  // The subtraction below is unsigned and would wrap to a huge count for an earlier instant.
  if (ticks >= kTicksAt1970) {
    // Division drops the fraction: 15000000 ticks after 1970 give 1 second.
    const uint64_t seconds = (ticks - kTicksAt1970) / kTicksPerSecond;
    if (seconds <= static_cast<uint64_t>(kLastValidTimeValue)) value = static_cast<int64_t>(seconds);
  }
  *m_value = value;
  return value;
}

int64_t CPortableTime::SetFromSystemTime(const SYSTEMTIME& localTime, int32_t dst) {
  *m_value = MakeLocalTime(localTime.wYear, localTime.wMonth, localTime.wDay, localTime.wHour, localTime.wMinute,
                           localTime.wSecond, localTime.wDayOfWeek, dst);
  return *m_value;
}

struct tm* CPortableTime::GetLocalTm(struct tm* out) const {
  struct tm& shared = SharedLocalTm();
  return DeliverFields(shared, ToLocalFields(*m_value, shared), out);
}

struct tm* CPortableTime::GetGmtTm(struct tm* out) const {
  struct tm& shared = SharedGmtTm();
  const __time64_t time = *m_value;
  // The range test comes first, so a value that fails it never reaches the C runtime and the
  // shared buffer keeps its previous contents.
  return DeliverFields(shared, IsConvertibleTimeValue(time) && _gmtime64_s(&shared, &time) == 0, out);
}

// Converts into a stack record, as the other field getters do, so pointers obtained from
// GetLocalTm stay unaffected. Each getter converts anew; GetLocalTm gives all fields from one
// conversion.
int32_t CPortableTime::GetYear() const {
  struct tm fields;
  return ToLocalFields(*m_value, fields) ? fields.tm_year + 1900 : 2000;
}

int32_t CPortableTime::GetMonth() const {
  struct tm fields;
  return ToLocalFields(*m_value, fields) ? fields.tm_mon + 1 : 0;
}

int32_t CPortableTime::GetDay() const {
  struct tm fields;
  return ToLocalFields(*m_value, fields) ? fields.tm_mday : 0;
}

int32_t CPortableTime::GetHour() const {
  struct tm fields;
  return ToLocalFields(*m_value, fields) ? fields.tm_hour : 0;
}

int32_t CPortableTime::GetMinute() const {
  struct tm fields;
  return ToLocalFields(*m_value, fields) ? fields.tm_min : 0;
}

int32_t CPortableTime::GetSecond() const {
  struct tm fields;
  return ToLocalFields(*m_value, fields) ? fields.tm_sec : 0;
}

int32_t CPortableTime::GetDayOfWeek() const {
  struct tm fields;
  return ToLocalFields(*m_value, fields) ? fields.tm_wday : 0;
}

// Goes through GetLocalTm and so also overwrites the thread's shared local buffer, unlike the
// single-field getters.
bool CPortableTime::GetAsSystemTime(SYSTEMTIME* out) const {
  struct tm fields;
  if (out == nullptr || GetLocalTm(&fields) == nullptr) return false;
  out->wYear = static_cast<WORD>(fields.tm_year + 1900);
  out->wMonth = static_cast<WORD>(fields.tm_mon + 1);
  out->wDayOfWeek = static_cast<WORD>(fields.tm_wday);
  out->wDay = static_cast<WORD>(fields.tm_mday);
  out->wHour = static_cast<WORD>(fields.tm_hour);
  out->wMinute = static_cast<WORD>(fields.tm_min);
  out->wSecond = static_cast<WORD>(fields.tm_sec);
  out->wMilliseconds = 0;
  return true;
}

// A value of 0 gives kTicksAt1970, split into high 0x019DB1DE and low 0xD53E8000. The returned
// pointer refers to a member, so it must not outlive this object.
const FILETIME* CPortableTime::GetAsFileTime() {
  uint64_t ticks = 0;
  if (IsConvertibleTimeValue(*m_value))
    ticks = static_cast<uint64_t>(*m_value) * kTicksPerSecond + kTicksAt1970;
  m_fileTime.dwLowDateTime = static_cast<DWORD>(ticks);
  m_fileTime.dwHighDateTime = static_cast<DWORD>(ticks >> 32);
  return &m_fileTime;
}

CPortableTime CPortableTime::operator+(const CPortableTimeSpan& span) const {
  return CPortableTime(GetTime() + span.GetTimeSpan());
}

CPortableTime CPortableTime::operator-(const CPortableTimeSpan& span) const {
  return CPortableTime(GetTime() - span.GetTimeSpan());
}

// The result is signed: negative when other is the later time.
CPortableTimeSpan CPortableTime::operator-(const CPortableTime& other) const {
  return CPortableTimeSpan(GetTime() - other.GetTime());
}

CPortableTime& CPortableTime::operator+=(CPortableTimeSpan span) {
  *m_value += span.GetTimeSpan();
  return *this;
}

CPortableTime& CPortableTime::operator-=(CPortableTimeSpan span) {
  *m_value -= span.GetTimeSpan();
  return *this;
}

CPortableTime CPortableTime::Now() { return CPortableTime(static_cast<int64_t>(_time64(nullptr))); }

int32_t CPortableTime::GetUtcOffsetHours() {
  // One reading of the clock serves both breakdowns, so no second can pass between them.
  const CPortableTime now = Now();
  struct tm utc;
  struct tm local;
  std::memset(&utc, 0, sizeof(utc));
  std::memset(&local, 0, sizeof(local));
  now.GetGmtTm(&utc);
  now.GetLocalTm(&local);
  // The UTC wall clock read as local time, in the current daylight-saving state.
  utc.tm_isdst = local.tm_isdst;
  // At 12:00 UTC in a zone two hours ahead, 12:00 read as local time is the instant 10:00 UTC. The
  // difference of 7200 seconds gives 2; an offset of 5:30 gives 5, and -3:30 gives -3.
  const int64_t utcAsLocal = _mktime64(&utc);
  return static_cast<int32_t>((now.GetTime() - utcAsLocal) / 3600);
}

int32_t CPortableTime::GetStandardUtcOffsetHours() {
  struct tm local;
  std::memset(&local, 0, sizeof(local));
  Now().GetLocalTm(&local);
  // A positive tm_isdst is 1, so daylight saving counts as one whole hour: 2 in summer becomes 1.
  return GetUtcOffsetHours() - local.tm_isdst;
}

// Unsigned subtraction of two readings stays right across one wrap: 5 - 0xFFFFFFFB is 10.
uint32_t CPortableTime::GetTickCountMs() { return GetTickCount(); }
