/*
 * Gives the subcommands a common way to fail: the helpers print the reason through PrintError and
 * return a result, so a caller only has to stop. FinishStandardOutput belongs after a command's
 * last write, since it turns lost output into a failing status.
 */
#include "tools/vexafs/commands/CommandSupport.h"

#include "tools/vexafs/disk/FolderIdentity.h"
#include "tools/vexafs/disk/OsAccess.h"
#include "tools/vexafs/output/EscapedText.h"
#include "tools/vexafs/output/Progress.h"
#include "tools/vexafs/output/StandardStreams.h"

namespace vexafs::commands {

void PrintError(const std::string& message) {
  output::WriteMessageLine("vexafs: " + output::ShownMessage(message));
}

bool OpenFolder(const CommonOptions& options, const std::string& folder, host::HostSession& session) {
  // The && keeps Mount from running after a failed Load; either failure is then told by the same
  // session.error().
  if (session.Load(options.plugin) && session.Mount(folder)) return true;
  PrintError(session.error());
  return false;
}

bool OpenEntry(const CommonOptions& options, const std::string& folder, const std::string& path,
               host::HostSession& session, host::FoundEntry& target) {
  // OpenFolder has already printed the reason, so printing here would report it twice.
  if (!OpenFolder(options, folder, session)) return false;
  std::string error;
  if (host::FindEntry(session.root(), path, target, error)) return true;
  PrintError(folder + ": " + error);
  return false;
}

int FinishStandardOutput(int status) {
  const std::string error = output::OutputWriteError();
  if (error.empty()) return status;
  PrintError("write error: " + error);
  return status == 0 ? 1 : status;
}

bool RefuseOutputInside(const std::string& output, const std::string& folder, const char* what) {
  const os::Kind kind = os::KindOf(output);
  std::string relative;
  // Kind is tested first, so for Other the location is never looked at.
  if (kind == os::Kind::Other || !os::IsWithin(output, folder, relative)) return false;
  PrintError(output + ": inside " + folder + "; " + what + " would be written into the folder it shows");
  return true;
}

}  // namespace vexafs::commands
