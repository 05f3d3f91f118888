// image in the Windows build, which has no image writer.
#include "tools/vexafs/image/ImageCommand.h"

#include "tools/vexafs/commands/CommandSupport.h"

namespace vexafs::image {

int RunImage(const commands::CommonOptions&, const std::string&, const std::string&, const ImageOptions&) {
  commands::PrintError("image: this build cannot write images; use the native build");
  return 2;
}

}  // namespace vexafs::image
