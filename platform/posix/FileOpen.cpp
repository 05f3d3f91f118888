// CreateFileW: dispositions, access, share modes and unbuffered handles over open(2).
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <optional>

#include "platform/posix/EntryInfo.h"
#include "platform/posix/FaultInjection.h"
#include "platform/posix/FileObject.h"
#include "platform/posix/FileSystemProfile.h"
#include "platform/posix/FullPathBuilder.h"
#include "platform/posix/PathAnchors.h"
#include "platform/posix/PosixPath.h"
#include "platform/posix/ShareModes.h"
#include "platform/posix/StoredAttributes.h"
#include "platform/posix/Win32Files.h"

namespace vexa::posix {
namespace {

bool IsReadOnlyMode(mode_t mode) { return (mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0; }

// Opens the data descriptor. Reading is added to write-only opens where the permissions
// allow it, since share-mode locks need a readable description. Never waits: a named pipe
// without a writer or a device opens at once (files and folders ignore the flag).
// A folder is opened for reading whatever access is asked: its data is never written through
// a handle, and Windows lets such an open succeed.
int OpenDescriptor(const std::string& path, const ShareRequest& request, int extraFlags) {
  const int base = O_CLOEXEC | O_NOCTTY | O_NONBLOCK | extraFlags;
  // A created file gets the normal permissions whatever access the open asks for.
  const mode_t mode = (extraFlags & O_CREAT) != 0 ? 0666 : 0;
  if (!request.write || (extraFlags & O_DIRECTORY) != 0) {
    const int fd = open(path.c_str(), O_RDONLY | base, mode);
    if (fd >= 0 || request.read || errno != EACCES) return fd;
    return open(path.c_str(), O_PATH | O_CLOEXEC);
  }
  const int fd = open(path.c_str(), O_RDWR | base, mode);
  if (fd >= 0 || request.read || errno != EACCES) return fd;
  return open(path.c_str(), O_WRONLY | base, mode);
}

// Bypasses the page cache when the file system's direct-I/O alignment fits the sector unit
// that the handle enforces anyway.
void TryDirectIo(int fd, DWORD sectorSize) {
  struct statx info {};
  if (statx(fd, "", AT_EMPTY_PATH, STATX_DIOALIGN, &info) != 0) return;
  if ((info.stx_mask & STATX_DIOALIGN) == 0 || info.stx_dio_offset_align == 0) return;
  if (sectorSize % info.stx_dio_offset_align != 0 || sectorSize % info.stx_dio_mem_align != 0)
    return;
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_DIRECT);
}

HANDLE Fail(DWORD error) {
  SetLastError(error);
  return INVALID_HANDLE_VALUE;
}

// A redirector of the profile that will not open a folder to be listed through its handle.
bool RefusesListOpen(DWORD desiredAccess) {
  return !CurrentFileSystemProfile().listOpenServed &&
         (desiredAccess & (FILE_LIST_DIRECTORY | GENERIC_READ | GENERIC_ALL)) != 0;
}

// An unbuffered handle of a file (folders are never read through one).
void SetUpNoBuffering(FileObject& file) {
  if (S_ISDIR(file.type)) return;
  file.sectorSize = SectorSizeFor(file.path);
  TryDirectIo(file.fd, file.sectorSize);
}

#ifndef STATX_MNT_ID_UNIQUE
#define STATX_MNT_ID_UNIQUE 0x00004000U  // Linux 6.8: a mount id never reused while the system runs
#endif

// What a fresh descriptor names, from the descriptor itself: type, size, device and mount.
bool DescribeOpened(FileObject& file) {
  struct statx own;
  if (statx(file.fd, "", AT_EMPTY_PATH | AT_STATX_DONT_SYNC,
            STATX_TYPE | STATX_SIZE | STATX_MNT_ID_UNIQUE, &own) != 0)
    return false;
  if ((own.stx_mask & STATX_MNT_ID_UNIQUE) != 0) file.mount = own.stx_mnt_id;
  file.type = own.stx_mode & S_IFMT;
  if (S_ISREG(own.stx_mode)) file.sizeAtOpen = static_cast<off_t>(own.stx_size);
  file.device = makedev(own.stx_dev_major, own.stx_dev_minor);
  return true;
}

// An open of what must exist, asking no write access: the path as written is opened first and
// the descriptor then tells what it is, so that such an open makes no look-up of its own.
// Nothing when the path as written does not open (a name that differs in case, a missing
// entry, any error): the full look-up then decides, as for every other open.
std::optional<HANDLE> OpenExistingAsWritten(LPCWSTR fileName, const ShareRequest& request,
                                            DWORD desiredAccess, DWORD flagsAndAttributes) {
  std::string path;
  if (ResolvePathAsWritten(fileName, path) != ERROR_SUCCESS) return std::nullopt;
  const int fd = OpenDescriptor(path, request, 0);
  if (fd < 0) return std::nullopt;
  auto file = std::make_shared<FileObject>(fd, path);
  file->pathAnchor = KeepPathAnchor(path);
  if (!DescribeOpened(*file)) return std::nullopt;
  if (S_ISDIR(file->type) && ((flagsAndAttributes & FILE_FLAG_BACKUP_SEMANTICS) == 0 || RefusesListOpen(desiredAccess)))
    return Fail(ERROR_ACCESS_DENIED);
  file->canRead = request.read;
  if (const DWORD error = ClaimShareAccess(fd, request); error != ERROR_SUCCESS) return Fail(error);
  if ((flagsAndAttributes & FILE_FLAG_NO_BUFFERING) != 0) SetUpNoBuffering(*file);
  const HANDLE handle = RegisterHandle(std::move(file));
  SetLastError(ERROR_SUCCESS);
  return handle;
}

}  // namespace
}  // namespace vexa::posix

using namespace vexa::posix;

HANDLE WINAPI CreateFileW(LPCWSTR fileName, DWORD desiredAccess, DWORD shareMode,
                          LPSECURITY_ATTRIBUTES, DWORD creationDisposition,
                          DWORD flagsAndAttributes, HANDLE) {
  if (creationDisposition < CREATE_NEW || creationDisposition > TRUNCATE_EXISTING)
    return Fail(ERROR_INVALID_PARAMETER);
  if (FailsByInjection(FaultPoint::Open)) return INVALID_HANDLE_VALUE;
  WaitAsRemote();
  const bool deleteOnClose = (flagsAndAttributes & FILE_FLAG_DELETE_ON_CLOSE) != 0;
  // Deleting on close is delete access: later opens must share deleting.
  const ShareRequest request =
      ShareRequestFor(desiredAccess | (deleteOnClose ? DELETE : 0u), shareMode);
  if (creationDisposition == OPEN_EXISTING && !request.write && !deleteOnClose &&
      !HasTrailingSeparator(fileName)) {
    if (const auto opened = OpenExistingAsWritten(fileName, request, desiredAccess, flagsAndAttributes))
      return *opened;
  }

  std::string path;
  struct statx found;
  if (const DWORD error = ResolvePath(fileName, path, &found); error != ERROR_SUCCESS)
    return Fail(error);
  // The look-up's own statx tells what is there; only a name it did not find is stat'ed again.
  struct stat existing {};
  bool existed = found.stx_mask != 0;
  if (existed) {
    existing.st_mode = found.stx_mode;
    existing.st_size = static_cast<off_t>(found.stx_size);
  } else {
    existed = stat(path.c_str(), &existing) == 0;
  }
  if (HasTrailingSeparator(fileName) && !(existed && S_ISDIR(existing.st_mode)))
    return Fail(ERROR_INVALID_NAME);
  int extraFlags = 0;
  if (existed) {
    if (creationDisposition == CREATE_NEW) return Fail(ERROR_FILE_EXISTS);
    if (S_ISDIR(existing.st_mode)) {
      const bool opens = creationDisposition == OPEN_EXISTING || creationDisposition == OPEN_ALWAYS;
      if ((flagsAndAttributes & FILE_FLAG_BACKUP_SEMANTICS) == 0 || !opens || RefusesListOpen(desiredAccess))
        return Fail(ERROR_ACCESS_DENIED);
      extraFlags |= O_DIRECTORY;
    } else if (IsReadOnlyMode(existing.st_mode) && (request.write || deleteOnClose ||
                                                    creationDisposition == CREATE_ALWAYS ||
                                                    creationDisposition == TRUNCATE_EXISTING)) {
      return Fail(ERROR_ACCESS_DENIED);
    }
  } else {
    if (errno != ENOENT) return Fail(ErrnoToWin32(errno));
    if (creationDisposition == OPEN_EXISTING || creationDisposition == TRUNCATE_EXISTING)
      return Fail(ERROR_FILE_NOT_FOUND);
    extraFlags |= O_CREAT | O_EXCL;
  }
  if (creationDisposition == TRUNCATE_EXISTING && !request.write)
    return Fail(ERROR_INVALID_PARAMETER);

  const int fd = OpenDescriptor(path, request, extraFlags);
  if (fd < 0) return Fail(errno == ENOENT ? ERROR_PATH_NOT_FOUND : ErrnoToWin32(errno));
  if (!existed && (flagsAndAttributes & FILE_ATTRIBUTE_READONLY) != 0) fchmod(fd, 0444);
  auto file = std::make_shared<FileObject>(fd, path);
  file->pathAnchor = KeepPathAnchor(path);
  if (existed && S_ISREG(existing.st_mode)) file->sizeAtOpen = existing.st_size;
  file->canRead = request.read;
  file->canWrite = request.write;
  file->deleteOnClose = deleteOnClose;
  if (existed) file->type = existing.st_mode & S_IFMT;
  if (found.stx_mask != 0) file->device = makedev(found.stx_dev_major, found.stx_dev_minor);
  if (const DWORD error = ClaimShareAccess(fd, request); error != ERROR_SUCCESS) {
    file->deleteOnClose = !existed;  // a file this call made goes again
    return Fail(error);
  }
  if (!existed && (flagsAndAttributes & kStoredAttributeMask) != 0) {  // bits asked for
    const std::string_view name = std::string_view(path).substr(path.rfind('/') + 1);
    const DWORD error = WriteStoredAttributes(path, S_IFREG, flagsAndAttributes,
                                              ImpliedAttributes(S_IFREG, name));
    if (error != ERROR_SUCCESS) {
      file->deleteOnClose = true;
      return Fail(error);
    }
  }
  const bool truncates = existed && (creationDisposition == CREATE_ALWAYS ||
                                     creationDisposition == TRUNCATE_EXISTING);
  if (truncates && ftruncate(fd, 0) != 0 && truncate(path.c_str(), 0) != 0)
    return Fail(ErrnoToWin32(errno));
  if ((flagsAndAttributes & FILE_FLAG_NO_BUFFERING) != 0) SetUpNoBuffering(*file);
  const HANDLE handle = RegisterHandle(std::move(file));
  const bool reportsExisting = creationDisposition == CREATE_ALWAYS || creationDisposition == OPEN_ALWAYS;
  SetLastError(existed && reportsExisting ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
  return handle;
}
