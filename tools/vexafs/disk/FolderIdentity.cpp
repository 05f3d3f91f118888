/*
 * Climbs from the resolved path towards the root, comparing each ancestor's identity with the
 * folder's and collecting the names it passes.
 */
#include "tools/vexafs/disk/FolderIdentity.h"

namespace vexafs::os {

bool IsWithin(const std::string& path, const std::string& folder, std::string& relative) {
  FolderIdentity base;
  if (!IdentityOf(folder, base)) return false;
  std::string current = ResolvedPath(path);
  std::string below;
  for (;;) {
    FolderIdentity identity;
    if (IdentityOf(current, identity) && identity == base) {
      relative = below;
      return true;
    }
    const size_t cut = current.find_last_of(kPathSeparators);
    if (cut == std::string::npos || cut + 1 == current.size()) return false;  // a root
    const std::string name = current.substr(cut + 1);
    below = below.empty() ? name : name + "/" + below;
    current.resize(cut);
    // Cutting "/a" leaves "" and "C:\a" leaves "C:", neither of which names the root, so the
    // separator goes back on.
    if (current.empty() || current.back() == ':') current += kPathSeparator;  // "/", "C:\"
  }
}

}  // namespace vexafs::os
