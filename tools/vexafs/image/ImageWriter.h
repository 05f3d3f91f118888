#pragma once
// Writes a built image tree to a file: ISO 9660 level 3 (files over 4 GiB in several
// extents), Rock Ridge and Joliet as chosen, the entries' modification times in the
// directory records of both trees. libisofs produces the image on its own thread; this
// thread moves it into the output and watches for an interruption.

#include <string>
#include "tools/vexafs/image/ImageCommand.h"
#include "tools/vexafs/image/IsoFs.h"
#include "tools/vexafs/image/ImageReport.h"
#include "tools/vexafs/image/WrittenTrees.h"

namespace vexafs::image {

enum class WriteOutcome { Written, Failed, Interrupted };

// trees (may be null) is handed the image's bytes as they are written.
WriteOutcome WriteImage(IsoImage* image, const ImageOptions& options, const std::string& output,
                        ImageReport& report, WrittenTrees* trees);

}  // namespace vexafs::image
