#include "tools/vexafs/commands/UnlistedFolders.h"

#include "tools/vexafs/disk/OsAccess.h"
#include "tools/vexafs/output/EscapedText.h"

namespace vexafs::commands {
namespace {

// Whether the folder at path is the root or one of the folders on its way down: a link back
// up, which the plug-in shows empty so that the tree ends.
bool LeadsBackUp(const std::string& diskRoot, const std::string& path) {
  os::FolderIdentity self;
  if (path.empty() || !os::IdentityOf(os::Join(diskRoot, path), self)) return false;
  // The folders above: the root, then each '/'-ended part of path.
  for (size_t end = 0; end != std::string::npos; end = path.find('/', end + 1)) {
    os::FolderIdentity above;
    if (os::IdentityOf(os::Join(diskRoot, path.substr(0, end)), above) && above == self) return true;
  }
  return false;
}

}  // namespace

std::optional<std::string> UnlistedFolder(const std::string& diskRoot, const std::string& path) {
  const std::string diskPath = os::Join(diskRoot, path);
  const std::string shown = path.empty() ? std::string(".") : output::Shown(path);
  std::string reason;
  if (!os::CanList(diskPath, reason)) return shown + ": cannot list on disk (" + reason + "); shown empty";
  // A listing asks for the folder's path and "\*".
  if (os::SystemPathLength(diskPath) + 2 >= os::kLongestSystemPath)
    return shown + ": cannot list on disk (its path is longer than the system takes, 32,767 characters); shown empty";
  bool holds = false;
  std::string error;
  os::ForEachName(diskPath, error, [&holds](std::string_view) { holds = true; });
  if (!holds || LeadsBackUp(diskRoot, path)) return std::nullopt;
  return shown + ": the plug-in could not list it (the disk lists entries in it; the system was short of open files or memory, "
                 "or failed the listing); shown empty";
}

}  // namespace vexafs::commands
