#include "tools/vexafs/disk/KeptStamps.h"

#include <cstdlib>
#include <cstring>
#include <ctime>

#include "tools/vexafs/disk/LocalTime.h"

namespace vexafs::os {
namespace {

bool StandInIsFat() {
  static const bool fat = [] {
    const char* profile = std::getenv("VEXA_FS_PROFILE");
    return profile != nullptr && std::strcmp(profile, "fat32") == 0;
  }();
  return fat;
}

// Local time minus UTC at the instant seconds; 0 where it cannot be converted.
int64_t OffsetAt(int64_t seconds) {
  std::tm local{};
  return SecondsToLocal(seconds, local) ? local.tm_gmtoff : 0;
}

}  // namespace

int64_t KeptModificationTime(int64_t seconds) {
  if (!StandInIsFat()) return seconds;
  // Stored as the wall clock of its instant, in 2-second steps; read back with today's offset.
  int64_t stored = seconds + OffsetAt(seconds);
  stored -= ((stored % 2) + 2) % 2;
  return stored - OffsetAt(static_cast<int64_t>(std::time(nullptr)));
}

}  // namespace vexafs::os
