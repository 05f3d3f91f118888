#include "platform/posix/ShareModes.h"

#include <fcntl.h>

namespace vexa::posix {
namespace {

constexpr off_t kLockBase = 0x7FFFFFFF00000000LL;
// One byte each. The order puts what a reader that shares only reading holds (the plug-in's
// handles) in one run and what it must find free in the next, so that such an open takes one
// lock call and makes one probe.
enum Slot { kHasRead, kDeniesWrite, kDeniesDelete, kDeniesRead, kHasWrite, kHasDelete, kSlots };

// Calls act(first, count) for every run of consecutive slots in mask; false as soon as one
// call fails.
template <class Act>
bool ForEachRun(unsigned mask, Act act) {
  for (int slot = 0; slot < kSlots;) {
    if ((mask & (1u << slot)) == 0) {
      ++slot;
      continue;
    }
    const int first = slot;
    while (slot < kSlots && (mask & (1u << slot)) != 0) ++slot;
    if (!act(first, slot - first)) return false;
  }
  return true;
}

int LockRun(int fd, int type, int command, int first, int count, struct flock& lock) {
  lock = {};
  lock.l_type = static_cast<short>(type);
  lock.l_whence = SEEK_SET;
  lock.l_start = kLockBase + first;
  lock.l_len = count;
  return fcntl(fd, command, &lock);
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
  // An open without data or delete access neither restricts nor is restricted.
  if (!request.shareRead && !request.write && !request.remove) return ERROR_SUCCESS;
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
  unsigned held = 0, opposed = 0;  // the slots this open takes, and those it must find free
  for (const auto& kind : kinds) {
    if (kind.has) {
      held |= 1u << kind.hasSlot;
      opposed |= 1u << kind.deniesSlot;
    }
    if (!kind.shared) {
      held |= 1u << kind.deniesSlot;
      opposed |= 1u << kind.hasSlot;
    }
  }
  // Claim first, then look: of two racing opens at least one sees the other. A descriptor
  // that cannot be read (a file its user may write but not read, a path-only descriptor)
  // cannot carry the locks: its first claim fails with EBADF and nothing is taken.
  struct flock lock;
  bool taken = false, unreadable = false;
  const bool claimed = ForEachRun(held, [&](int first, int count) {
    if (LockRun(fd, F_RDLCK, F_OFD_SETLK, first, count, lock) == 0) return taken = true;
    unreadable = !taken && errno == EBADF;
    return false;
  });
  if (unreadable) return ERROR_SUCCESS;
  if (!claimed) return ERROR_SHARING_VIOLATION;
  // A probe of a run finds any lock of another description on any of its bytes; this
  // description's own locks never conflict with it.
  const bool free = ForEachRun(opposed, [&](int first, int count) {
    return LockRun(fd, F_WRLCK, F_OFD_GETLK, first, count, lock) != 0 || lock.l_type == F_UNLCK;
  });
  return free ? ERROR_SUCCESS : ERROR_SHARING_VIOLATION;
}

}  // namespace vexa::posix
