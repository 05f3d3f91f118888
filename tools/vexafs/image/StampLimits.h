#pragma once
// The instants the image records for the entries' stamps. The directory records and Rock
// Ridge's short time fields count years from 1900 in one byte, so nothing after 2155-12-31
// can be held: such a stamp is recorded as the last second of 2155 and noted. With
// SOURCE_DATE_EPOCH set, two runs must give the same bytes: a stamp later than it is
// recorded as it (reproducible builds' clamping), and every access time is recorded as it,
// since reading the tree for the image moves the access times on disk.

#include <cstdint>
#include <optional>
#include <string>
#include "tools/vexafs/image/ImageReport.h"

namespace vexafs::image {

// 2155-12-31 23:59:59 UTC.
constexpr int64_t kLastImageSecond = 5869583999;

class StampLimits {
 public:
  explicit StampLimits(std::optional<int64_t> sourceDate) : m_sourceDate(sourceDate) {}

  // What the image records for a stamp of the entry at path ('/'-separated; "." the root).
  int64_t Recorded(int64_t seconds, const std::string& path);
  // The same for an access time.
  int64_t RecordedAccess(int64_t seconds, const std::string& path);
  // One note for each kind of stamp changed, with the count and the first entry, and one
  // for the access times when SOURCE_DATE_EPOCH fixes them.
  void Note(ImageReport& report) const;

 private:
  struct Changed {
    uint64_t count = 0;
    std::string first;
  };
  std::optional<int64_t> m_sourceDate;
  Changed m_late;     // after 2155
  Changed m_clamped;  // after SOURCE_DATE_EPOCH
};

}  // namespace vexafs::image
