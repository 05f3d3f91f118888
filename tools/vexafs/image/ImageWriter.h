#pragma once
// Writes a built image tree to a file: ISO 9660 level 3 (files over 4 GiB in several
// extents), Rock Ridge and Joliet as chosen, the entries' modification times in the
// directory records of both trees. libisofs produces the image on its own thread; this
// thread moves it into the output and watches for an interruption.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include "tools/vexafs/image/ImageCommand.h"
#include "tools/vexafs/image/IsoFs.h"
#include "tools/vexafs/disk/ImageOutput.h"
#include "tools/vexafs/image/ImageReport.h"
#include "tools/vexafs/image/WrittenTrees.h"

namespace vexafs::image {

enum class WriteOutcome { Written, Failed, Interrupted };

// fixedTime: the instant the descriptors record (SourceDateEpoch.h), else the time of
// writing. trees is handed the image's bytes as they are written; once it has read the
// trees (or at the end), settle may write over bytes already written.
WriteOutcome WriteImage(IsoImage* image, const ImageOptions& options, std::optional<int64_t> fixedTime,
                        const std::string& output, ImageReport& report, WrittenTrees& trees,
                        const std::function<void(os::ImageOutput&)>& settle);

}  // namespace vexafs::image
