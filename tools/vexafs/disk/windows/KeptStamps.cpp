#include "tools/vexafs/disk/KeptStamps.h"

namespace vexafs::os {

// Both sides read the volume through the system, which shows them the same stamps.
int64_t KeptModificationTime(int64_t seconds) { return seconds; }

}  // namespace vexafs::os
