#include "tools/vexafs/commands/CommandSupport.h"

#include "tools/vexafs/output/EscapedText.h"
#include "tools/vexafs/output/StandardStreams.h"

namespace vexa::host {

void PrintError(const std::string& message) {
  Print(Stream::Error, "vexafs: %s\n", ShownMessage(message).c_str());
}

bool OpenFolder(const CommonOptions& options, const std::string& folder, HostSession& session) {
  if (session.Load(options.plugin) && session.Mount(folder)) return true;
  PrintError(session.error());
  return false;
}

bool OpenEntry(const CommonOptions& options, const std::string& folder, const std::string& path,
               HostSession& session, FoundEntry& target) {
  if (!OpenFolder(options, folder, session)) return false;
  std::string error;
  if (FindEntry(session.root(), path, target, error)) return true;
  PrintError(folder + ": " + error);
  return false;
}

}  // namespace vexa::host
