#pragma once
// A time stamp as the host wants it: the nine-field FSDateTime record in local time, with the
// zone's standard offset of the moment and the daylight-saving flag of the stamp.

#include "contract/VexaHostInterfaces.h"
#include "portable/CPortableTime.h"

class CVexaFSTimeAdaptor : public CPortableTime {
 public:
  explicit CVexaFSTimeAdaptor(const CPortableTime& time) : CPortableTime(time) {}

  // Fills every field of record. A stamp that local time cannot express (before 1970, after
  // 3000) is given as 1970-01-01 00:00:00 with daylight-saving flag 0; the offset field is
  // the zone's standard offset all the same.
  void ToFSDateTime(FSDateTime* record) const { Convert(GetTime(), record); }
  // The same for a time given as its seconds since 1970 (UTC), as entries hold their stamps:
  // no time object, so no allocation per stamp.
  static void Convert(int64_t seconds, FSDateTime* record);
};
