#pragma once
// A signed length of time in whole seconds. The value lives in a cell of its own that every
// object allocates (copies included) and releases.

#include <cstdint>

class CPortableTimeSpan {
 public:
  explicit CPortableTimeSpan(int64_t seconds = 0);
  // ((days * 24 + hours) * 60 + minutes) * 60 + seconds, formed in 32 bits and widened.
  CPortableTimeSpan(int32_t days, int32_t hours, int32_t minutes, int32_t seconds);
  CPortableTimeSpan(const CPortableTimeSpan& other);
  CPortableTimeSpan& operator=(const CPortableTimeSpan& other);
  virtual ~CPortableTimeSpan();

  int64_t GetTimeSpan() const { return *m_value; }
  // tm_sec of the value read as local time (third shared buffer); 0 when that fails.
  int32_t GetSeconds() const;

 private:
  int64_t* m_value;
};
