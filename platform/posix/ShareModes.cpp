#include "platform/posix/ShareModes.h"

#include <fcntl.h>

namespace vexa::posix {
namespace {

constexpr off_t kLockBase = 0x7FFFFFFF00000000LL;
enum Slot { kHasRead, kHasWrite, kHasDelete, kDeniesRead, kDeniesWrite, kDeniesDelete };

bool Lock(int fd, Slot slot) {
  struct flock lock {};
  lock.l_type = F_RDLCK;
  lock.l_whence = SEEK_SET;
  lock.l_start = kLockBase + slot;
  lock.l_len = 1;
  return fcntl(fd, F_OFD_SETLK, &lock) == 0;
}

// True when another description holds the slot.
bool HeldElsewhere(int fd, Slot slot) {
  struct flock probe {};
  probe.l_type = F_WRLCK;
  probe.l_whence = SEEK_SET;
  probe.l_start = kLockBase + slot;
  probe.l_len = 1;
  if (fcntl(fd, F_OFD_GETLK, &probe) != 0) return false;
  return probe.l_type != F_UNLCK;
}

}  // namespace

ShareRequest ShareRequestFor(DWORD desiredAccess, DWORD shareMode) {
  ShareRequest request;
  const bool all = (desiredAccess & GENERIC_ALL) != 0;
  request.read = all || (desiredAccess & (GENERIC_READ | GENERIC_EXECUTE | FILE_READ_DATA)) != 0;
  // Running a file reads it: for sharing, execute access is read access.
  request.shareRead = request.read || (desiredAccess & FILE_EXECUTE) != 0;
  request.write = all || (desiredAccess & (GENERIC_WRITE | FILE_WRITE_DATA | FILE_APPEND_DATA)) != 0;
  request.remove = all || (desiredAccess & DELETE) != 0;
  request.shareMode = shareMode;
  return request;
}

DWORD ClaimShareAccess(int fd, const ShareRequest& request) {
  // An open without data or delete access neither restricts nor is restricted. A descriptor
  // that cannot be read (a file its user may write but not read) cannot carry the locks.
  if (!request.shareRead && !request.write && !request.remove) return ERROR_SUCCESS;
  const int mode = fcntl(fd, F_GETFL);
  if (mode < 0 || (mode & O_ACCMODE) == O_WRONLY || (mode & O_PATH) != 0) return ERROR_SUCCESS;
  const struct {
    bool has;
    bool shared;
    Slot hasSlot;
    Slot deniesSlot;
  } kinds[] = {
      {request.shareRead, (request.shareMode & FILE_SHARE_READ) != 0, kHasRead, kDeniesRead},
      {request.write, (request.shareMode & FILE_SHARE_WRITE) != 0, kHasWrite, kDeniesWrite},
      {request.remove, (request.shareMode & FILE_SHARE_DELETE) != 0, kHasDelete, kDeniesDelete},
  };
  // Claim first, then look: of two racing opens at least one sees the other.
  for (const auto& kind : kinds) {
    if (kind.has && !Lock(fd, kind.hasSlot)) return ERROR_SHARING_VIOLATION;
    if (!kind.shared && !Lock(fd, kind.deniesSlot)) return ERROR_SHARING_VIOLATION;
  }
  for (const auto& kind : kinds) {
    if (kind.has && HeldElsewhere(fd, kind.deniesSlot)) return ERROR_SHARING_VIOLATION;
    if (!kind.shared && HeldElsewhere(fd, kind.hasSlot)) return ERROR_SHARING_VIOLATION;
  }
  return ERROR_SUCCESS;
}

}  // namespace vexa::posix
