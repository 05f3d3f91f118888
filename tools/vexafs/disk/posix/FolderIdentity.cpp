/*
 * Identifies what a path leads to by device and inode number, so that different spellings of one
 * folder compare equal, and resolves paths to absolute ones.
 */
#include "tools/vexafs/disk/FolderIdentity.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <filesystem>
#include "tools/vexafs/disk/OsAccess.h"
#include "tools/vexafs/disk/posix/LongPath.h"

namespace vexafs::os {

bool IdentityOf(const std::string& path, FolderIdentity& identity) {
  struct stat info;
  const NearPath near(path);
  if (!near.Opened() || fstatat(near.at(), near.rest(), &info, 0) != 0) return false;
  identity.volume = static_cast<uint64_t>(info.st_dev);
  identity.index = static_cast<uint64_t>(info.st_ino);
  return true;
}

const char* const kPathSeparators = "/";
const char kPathSeparator = '/';

std::string ResolvedPath(const std::string& path) {
  std::error_code error;
  // The weak form accepts a path whose last parts do not exist yet: links are resolved in the
  // existing part, the rest is only normalised.
  const std::filesystem::path resolved = std::filesystem::weakly_canonical(AbsolutePath(path), error);
  return error ? AbsolutePath(path) : resolved.string();
}

}  // namespace vexafs::os
