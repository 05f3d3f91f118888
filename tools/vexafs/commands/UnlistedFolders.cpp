#include "tools/vexafs/commands/UnlistedFolders.h"

#include "tools/vexafs/disk/OsAccess.h"
#include "tools/vexafs/output/EscapedText.h"

namespace vexafs::commands {

std::optional<std::string> UnlistedFolder(const std::string& diskRoot, const std::string& path) {
  const std::string diskPath = os::Join(diskRoot, path);
  std::string reason;
  if (os::CanList(diskPath, reason)) {
    // A listing asks for the folder's path and "\*".
    if (os::SystemPathLength(diskPath) + 2 < os::kLongestSystemPath) return std::nullopt;
    reason = "its path is longer than the system takes, 32,767 characters";
  }
  return (path.empty() ? std::string(".") : output::Shown(path)) + ": cannot list on disk (" + reason + "); shown empty";
}

}  // namespace vexafs::commands
