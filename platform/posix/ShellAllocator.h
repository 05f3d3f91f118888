#pragma once
// The one shell allocator of the process.
#include "platform/posix/Win32Shell.h"

namespace vexa::posix {

IMalloc& ShellAllocator();

}  // namespace vexa::posix
