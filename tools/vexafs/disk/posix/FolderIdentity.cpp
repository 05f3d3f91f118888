#include "tools/vexafs/disk/FolderIdentity.h"

#include <sys/stat.h>

namespace vexa::host::os {

bool IdentityOf(const std::string& path, FolderIdentity& identity) {
  struct stat info;
  if (stat(path.c_str(), &info) != 0) return false;
  identity.volume = static_cast<uint64_t>(info.st_dev);
  identity.index = static_cast<uint64_t>(info.st_ino);
  return true;
}

}  // namespace vexa::host::os
