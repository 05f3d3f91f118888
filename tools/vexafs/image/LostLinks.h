#pragma once
// Links on disk that the host never sees: one that leads nowhere and one that leads only
// to links in a loop are not listed by the plug-in (as Windows' directory search does not
// list them), so the image leaves them out; the user is told so in a note, one per link.
// Native only, like the image command.

#include <string>
#include "tools/vexafs/image/ImageReport.h"

namespace vexafs::image {

// diskFolder: the folder on disk; path: the folder relative to the root (empty for it).
void NoteLostLinks(const std::string& diskFolder, const std::string& path, ImageReport& report);

}  // namespace vexafs::image
