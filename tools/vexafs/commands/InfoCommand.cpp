// info: where the plug-in was loaded from and what it says about itself.
#include "tools/vexafs/commands/CommandSupport.h"
#include "tools/vexafs/output/EscapedText.h"
#include "tools/vexafs/output/StandardStreams.h"
#include "conversions/TextConversion.h"
#include "VexaVersion.h"

namespace vexafs::commands {

// Returns 1 when the plug-in cannot be loaded and 0 once everything is printed. The session is a
// local that owns the loaded library for the whole function, so the reference taken from it below
// must not outlive this call.
int RunInfo(const CommonOptions& options) {
  host::HostSession session;
  if (!session.Load(options.plugin)) {
    PrintError(session.error());
    return 1;
  }
  host::PluginLibrary& library = session.library();
  const int32_t version = library.GetVersion();
  output::Print(output::Stream::Output, "vexafs:            %s\n", VEXA_VERSION_TEXT);
  Print(output::Stream::Output, "plugin:            %s\n", output::ShownMessage(library.path()).c_str());
  Print(output::Stream::Output, "name:              %s\n", output::ShownMessage(vexa::conversions::Utf8(library.GetPluginName())).c_str());
  Print(output::Stream::Output, "type:              %s\n", output::ShownMessage(vexa::conversions::Utf8(library.GetPluginType())).c_str());
  // The major number is in the upper 16 bits and the minor in the lower 16: 0x20005 prints as 2.5
  // (0x20005).
  Print(output::Stream::Output, "version:           %d.%d (0x%X)\n", version >> 16, version & 0xFFFF,
        static_cast<unsigned>(version));
  Print(output::Stream::Output, "interface version: %d\n", library.GetInterfaceVersion());
  return 0;
}

}  // namespace vexafs::commands
