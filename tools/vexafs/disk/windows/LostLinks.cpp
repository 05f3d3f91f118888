/*
 * Reports no lost links in the Windows build: the callback is never called.
 */
#include "tools/vexafs/disk/LostLinks.h"

namespace vexafs::os {

void ForEachLostLink(const std::string&, const std::function<void(const std::string&, bool)>&) {}

}  // namespace vexafs::os
