#pragma once
// What a host status code means, for messages.

#include <string>
#include "contract/VexaHostInterfaces.h"

namespace vexafs::host {

// "end of file", "failed", ...; "unknown status" for codes the plug-in does not define.
const char* StatusMeaning(FSStatus status);
// "status 3 (failed)".
std::string DescribeStatus(FSStatus status);

}  // namespace vexafs::host
