/*
 * Tries to list the folder on disk itself and, when that fails, words a message with the reason;
 * the root's empty path shows as ".".
 */
#include "tools/vexafs/host/UnlistedFolders.h"

#include "tools/vexafs/disk/OsAccess.h"
#include "tools/vexafs/output/EscapedText.h"

namespace vexa::host {

std::optional<std::string> UnlistedFolder(const std::string& diskRoot, const std::string& path) {
  std::string reason;
  if (os::CanList(os::Join(diskRoot, path), reason)) return std::nullopt;
  return (path.empty() ? std::string(".") : Shown(path)) + ": cannot list on disk (" + reason + "); shown empty";
}

}  // namespace vexa::host
