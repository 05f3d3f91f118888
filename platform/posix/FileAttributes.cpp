// Attribute queries and changes, and deleting files.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/posix/EntryInfo.h"
#include "platform/posix/FaultInjection.h"
#include "platform/posix/FullPathBuilder.h"
#include "platform/posix/PosixPath.h"
#include "platform/posix/ShareModes.h"
#include "platform/posix/StoredAttributes.h"
#include "platform/posix/Win32Files.h"

namespace vexa::posix {
namespace {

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

// The permissions that give an entry of mode the read-only bit of attributes.
mode_t PermissionsFor(mode_t mode, DWORD attributes) {
  const mode_t writable = S_IWUSR | S_IWGRP | S_IWOTH;
  const mode_t permissions = mode & 07777;
  if (S_ISDIR(mode)) return permissions;
  if ((attributes & FILE_ATTRIBUTE_READONLY) != 0) return permissions & ~writable;
  if ((permissions & writable) != 0) return permissions;
  const mode_t mask = umask(0);
  umask(mask);
  return permissions | (writable & ~mask);
}

}  // namespace
}  // namespace vexa::posix

using namespace vexa::posix;

DWORD WINAPI GetFileAttributesW(LPCWSTR fileName) {
  WaitAsRemote();
  std::string path;
  if (const DWORD error = ResolvePath(fileName, path); error != ERROR_SUCCESS) {
    SetLastError(error);
    return INVALID_FILE_ATTRIBUTES;
  }
  struct statx own, target;
  bool haveTarget = false;
  // A link that leads nowhere has no attributes: the error is its target's (not found, or
  // a loop of links).
  if (!StatEntry(AT_FDCWD, path.c_str(), own, target, haveTarget) ||
      (S_ISLNK(own.stx_mode) && !haveTarget)) {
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

// The read-only bit of a file is its write permissions; a folder's is not honoured, as on
// Windows, so its permissions stay (taking them would stop entries being made in it).
// Hidden, system and archive are kept in an extended attribute unless the entry reports them
// anyway. A link passes the change to its target; a dangling one keeps nothing.
BOOL WINAPI SetFileAttributesW(LPCWSTR fileName, DWORD fileAttributes) {
  std::string path;
  struct stat info;
  if (!ResolveExisting(fileName, path, info)) return FALSE;
  if (S_ISLNK(info.st_mode) && stat(path.c_str(), &info) != 0) return TRUE;
  if (HasTrailingSeparator(fileName) && !S_ISDIR(info.st_mode)) {
    SetLastError(ERROR_INVALID_NAME);
    return FALSE;
  }
  const DWORD error = WriteStoredAttributes(path, info.st_mode, fileAttributes,
                                            ImpliedAttributes(info.st_mode, LastComponent(path)));
  if (error != ERROR_SUCCESS) {
    SetLastError(error);
    return FALSE;
  }
  const mode_t mode = PermissionsFor(info.st_mode, fileAttributes);
  if (mode != (info.st_mode & 07777) && chmod(path.c_str(), mode) != 0) {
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
