/*
 * Turns the paths given to volume queries into POSIX folders and tells mount roots from ordinary
 * folders, relying on stat, which follows symbolic links.
 */
#include "platform/posix/VolumeFolders.h"

#include <sys/stat.h>

#include <cerrno>
#include "platform/posix/PosixPath.h"

namespace vexa::posix {

DWORD ResolveFolder(LPCWSTR path, std::string& posixPath) {
  if (path == nullptr) {
    posixPath = "/";
    return ERROR_SUCCESS;
  }
  const DWORD resolved = ResolvePath(path, posixPath);
  if (resolved != ERROR_SUCCESS) return resolved;
  struct stat info;
  if (stat(posixPath.c_str(), &info) != 0) return ErrnoToWin32(errno);
  return S_ISDIR(info.st_mode) ? ERROR_SUCCESS : static_cast<DWORD>(ERROR_DIRECTORY);
}

bool IsMountRoot(const std::string& posixFolder) {
  struct stat self, parent;
  if (stat(posixFolder.c_str(), &self) != 0 || !S_ISDIR(self.st_mode)) return false;
  if (stat((posixFolder + "/..").c_str(), &parent) != 0) return false;
  // Crossing a mount changes the device number; "/" is its own parent, so there the equal inode
  // decides.
  return self.st_dev != parent.st_dev || self.st_ino == parent.st_ino;
}

}  // namespace vexa::posix
