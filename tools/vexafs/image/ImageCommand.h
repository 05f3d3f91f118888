#pragma once
// The image command: ImageCommand.cpp where the image writer is built, ImageUnavailable.cpp
// in a build without it. Returns the process exit status as the other commands do.

#include <string>
#include "tools/vexafs/commands/Commands.h"

namespace vexafs::image {

struct ImageOptions {
  std::string volumeId;  // empty: the folder's name
  bool withoutJoliet = false;
  bool withoutRockRidge = false;
  bool md5 = false;        // record MD5 checksums of the session and of each file
  bool diskModes = false;  // permission bits from the disk instead of the host's view
};
// 0 complete image, 1 incomplete or not written, 2 usage or a build that cannot write
// images, 130 interrupted (nothing under the output's name).
int RunImage(const commands::CommonOptions& options, const std::string& folder, const std::string& output,
             const ImageOptions& image);

}  // namespace vexafs::image
