#pragma once
// SOURCE_DATE_EPOCH, as reproducible builds define it: the instant (whole seconds since
// 1970-01-01 UTC, in decimal) to write wherever the image records a time of its own (the
// volume descriptors' creation and modification times), so that two runs on the same tree
// give the same bytes. The entries' own stamps are the plug-in's, as always.

#include <cstdint>
#include <optional>
#include <string>

namespace vexafs::image {

struct ImageClock {
  std::optional<int64_t> fixed;  // unset: the variable is not set, the image takes the time it is written
  std::string error;             // set when the variable holds no such instant
};

ImageClock ReadImageClock();

// The instant as the descriptors' 16 digits, YYYYMMDDhhmmsscc in UTC.
std::string DescriptorTime(int64_t seconds);

}  // namespace vexafs::image
