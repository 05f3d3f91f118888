#pragma once
// A modification time as the file system that holds the disk's folder keeps it, for the
// comparison with what the plug-in shows. A real volume shows both sides the same stamps,
// whatever it keeps; only the native build's stand-in file systems differ (VEXA_FS_PROFILE,
// read by the native layer under the plug-in): under "fat32" the plug-in sees FAT's 2-second
// steps of local time, read back with today's offset, while the disk side reads the real
// disk. A user of a FAT32 stick expects validate to find the stick as it is, so the disk's
// stamp is compared as FAT would keep it. posix/KeptStamps.cpp and windows/KeptStamps.cpp.

#include <cstdint>

namespace vexafs::os {

int64_t KeptModificationTime(int64_t seconds);

}  // namespace vexafs::os
