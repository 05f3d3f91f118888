// info: where the plug-in was loaded from and what it says about itself.
#include "tools/vexafs/commands/CommandSupport.h"
#include "tools/vexafs/output/EscapedText.h"
#include "tools/vexafs/output/StandardStreams.h"
#include "tools/vexafs/host/TextConversion.h"
#include "VexaVersion.h"

namespace vexa::host {

// Only loads the plug-in and mounts nothing, so it works without a folder. The plug-in's own texts
// are converted to UTF-8 and passed through ShownMessage before printing.
int RunInfo(const CommonOptions& options) {
  HostSession session;
  if (!session.Load(options.plugin)) {
    PrintError(session.error());
    return 1;
  }
  PluginLibrary& library = session.library();
  const int32_t version = library.GetVersion();
  Print(Stream::Output, "vexafs:            %s\n", VEXA_VERSION_TEXT);
  Print(Stream::Output, "plugin:            %s\n", ShownMessage(library.path()).c_str());
  Print(Stream::Output, "name:              %s\n", ShownMessage(Utf8(library.GetPluginName())).c_str());
  Print(Stream::Output, "type:              %s\n", ShownMessage(Utf8(library.GetPluginType())).c_str());
  // The high 16 bits hold the major number and the low 16 bits the minor: 0x10002 prints as "1.2
  // (0x10002)". The cast is there because %X expects an unsigned value.
  Print(Stream::Output, "version:           %d.%d (0x%X)\n", version >> 16, version & 0xFFFF,
        static_cast<unsigned>(version));
  Print(Stream::Output, "interface version: %d\n", library.GetInterfaceVersion());
  return 0;
}

}  // namespace vexa::host
