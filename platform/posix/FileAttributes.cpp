// Attribute queries and changes, and deleting files.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/posix/EntryInfo.h"
#include "platform/posix/FullPathBuilder.h"
#include "platform/posix/PosixPath.h"
#include "platform/posix/ShareModes.h"
#include "platform/posix/StoredAttributes.h"
#include "platform/posix/Win32Files.h"

namespace vexa::posix {
namespace {

std::string_view LastComponent(const std::string& path) {
  const size_t slash = path.rfind('/');
  return std::string_view(path).substr(slash == std::string::npos ? 0 : slash + 1);
}

// Resolves a path that must name an existing entry; sets the last error when it does not.
bool ResolveExisting(LPCWSTR fileName, std::string& path, struct stat& info) {
  if (const DWORD error = ResolvePath(fileName, path); error != ERROR_SUCCESS) {
    SetLastError(error);
    return false;
  }
  if (lstat(path.c_str(), &info) != 0) {
    SetLastError(ErrnoToWin32(errno));
    return false;
  }
  return true;
}

}  // namespace
}  // namespace vexa::posix

using namespace vexa::posix;

DWORD WINAPI GetFileAttributesW(LPCWSTR fileName) {
  std::string path;
  if (const DWORD error = ResolvePath(fileName, path); error != ERROR_SUCCESS) {
    SetLastError(error);
    return INVALID_FILE_ATTRIBUTES;
  }
  struct statx own, target;
  bool haveTarget = false;
  if (!StatEntry(AT_FDCWD, path.c_str(), own, target, haveTarget)) {
    SetLastError(ErrnoToWin32(errno));
    return INVALID_FILE_ATTRIBUTES;
  }
  const bool folder = S_ISDIR(own.stx_mode) || (haveTarget && S_ISDIR(target.stx_mode));
  if (HasTrailingSeparator(fileName) && !folder) {
    SetLastError(ERROR_PATH_NOT_FOUND);
    return INVALID_FILE_ATTRIBUTES;
  }
  return AttributesFor(own, haveTarget ? &target : nullptr, LastComponent(path),
                       ReadStoredAttributes(path.c_str()));
}

// The read-only bit is the write permissions; hidden, system and archive are kept in an
// extended attribute unless the entry reports them anyway. A link passes the change to its
// target; a dangling one keeps nothing.
BOOL WINAPI SetFileAttributesW(LPCWSTR fileName, DWORD fileAttributes) {
  std::string path;
  struct stat info;
  if (!ResolveExisting(fileName, path, info)) return FALSE;
  if (S_ISLNK(info.st_mode) && stat(path.c_str(), &info) != 0) return TRUE;
  const mode_t writable = S_IWUSR | S_IWGRP | S_IWOTH;
  mode_t mode = info.st_mode & 07777;
  if ((fileAttributes & FILE_ATTRIBUTE_READONLY) != 0) {
    mode &= ~writable;
  } else if ((mode & writable) == 0) {
    const mode_t mask = umask(0);
    umask(mask);
    mode |= writable & ~mask;
  }
  const DWORD error = WriteStoredAttributes(path, info.st_mode, fileAttributes,
                                            ImpliedAttributes(info.st_mode, LastComponent(path)));
  if (error != ERROR_SUCCESS) {
    SetLastError(error);
    return FALSE;
  }
  if (chmod(path.c_str(), mode) != 0) {
    SetLastError(ErrnoToWin32(errno));
    return FALSE;
  }
  return TRUE;
}

BOOL WINAPI DeleteFileW(LPCWSTR fileName) {
  std::string path;
  struct stat info;
  if (!ResolveExisting(fileName, path, info)) return FALSE;
  if (HasTrailingSeparator(fileName) && !S_ISDIR(info.st_mode)) {
    SetLastError(ERROR_INVALID_NAME);
    return FALSE;
  }
  if (S_ISDIR(info.st_mode) || (!S_ISLNK(info.st_mode) && (info.st_mode & 0222) == 0)) {
    SetLastError(ERROR_ACCESS_DENIED);  // folders, and files marked read-only, stay
    return FALSE;
  }
  // Deleting is an open for delete access: it fails while a handle denies that.
  if (!S_ISLNK(info.st_mode)) {
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd >= 0) {
      const DWORD share = ClaimShareAccess(fd, ShareRequestFor(DELETE, FILE_SHARE_READ |
                                                                   FILE_SHARE_WRITE |
                                                                   FILE_SHARE_DELETE));
      close(fd);
      if (share != ERROR_SUCCESS) {
        SetLastError(share);
        return FALSE;
      }
    }
  }
  if (unlink(path.c_str()) != 0) {
    SetLastError(ErrnoToWin32(errno));
    return FALSE;
  }
  return TRUE;
}
