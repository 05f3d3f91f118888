#include "tools/vexafs/disk/LostLinks.h"

namespace vexa::host::os {

void ForEachLostLink(const std::string&, const std::function<void(const std::string&, bool)>&) {}

}  // namespace vexa::host::os
