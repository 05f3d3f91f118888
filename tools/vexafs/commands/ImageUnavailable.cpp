// image in the Windows build, which has no image writer.
#include "tools/vexafs/commands/CommandSupport.h"

namespace vexa::host {

int RunImage(const CommonOptions&, const std::string&, const std::string&, const ImageOptions&) {
  PrintError("image: this build cannot write images; use the native build");
  return 2;
}

}  // namespace vexa::host
