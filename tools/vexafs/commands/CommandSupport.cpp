#include "tools/vexafs/commands/CommandSupport.h"

#include <cstdio>
#include "tools/vexafs/disk/FolderIdentity.h"
#include "tools/vexafs/disk/OsAccess.h"
#include "tools/vexafs/output/EscapedText.h"

namespace vexa::host {

void PrintError(const std::string& message) {
  std::fprintf(stderr, "vexafs: %s\n", ShownMessage(message).c_str());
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

int FinishStandardOutput(int status) {
  os::ClearWriteError();
  const bool flushed = std::fflush(stdout) == 0;
  if (flushed && std::ferror(stdout) == 0) return status;
  PrintError("write error: " + os::LastWriteError());
  return status == 0 ? 1 : status;
}

bool RefuseOutputInside(const std::string& output, const std::string& folder, const char* what) {
  const os::Kind kind = os::KindOf(output);
  std::string relative;
  if (kind == os::Kind::Other || !os::IsWithin(output, folder, relative)) return false;
  PrintError(output + ": inside " + folder + "; " + what + " would be written into the folder it shows");
  return true;
}

}  // namespace vexa::host
