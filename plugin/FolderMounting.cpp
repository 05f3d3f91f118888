// Folder mounting: placeholder until the hard-disk volume lands; refuses every folder.
#include "plugin/CHDDFileSystemDriver.h"

FSStatus CHDDFileSystemDriver::SetFolder(const wchar16* /*path*/) { return StatusInvalidArgument; }
