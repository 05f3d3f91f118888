// GetFileType and GetFileInformationByHandle: what a handle is (a disk file, a character
// device, a pipe) and which file it is (volume serial number and file index, which together
// name one file of the system, as a folder reached through two links is one file).
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include "platform/posix/EntryInfo.h"
#include "platform/posix/FaultInjection.h"
#include "platform/posix/FileObject.h"
#include "platform/posix/FileSystemProfile.h"
#include "platform/posix/PosixPath.h"
#include "platform/posix/StoredAttributes.h"
#include "platform/posix/Win32Files.h"

namespace vexa::posix {
namespace {

// The serial number GetVolumeInformationW reports for the volume of device.
DWORD VolumeSerialFor(uint64_t device) { return static_cast<DWORD>(device ^ (device >> 32)); }

}  // namespace
}  // namespace vexa::posix

using namespace vexa::posix;

// From the type the open found, without a system call: the descriptor of a special file
// never blocks (see CreateFileW), so a file replaced meanwhile cannot make a reader wait.
DWORD WINAPI GetFileType(HANDLE file) {
  const auto object = FileObjectFor(file);
  if (object == nullptr) return FILE_TYPE_UNKNOWN;
  SetLastError(ERROR_SUCCESS);
  const mode_t type = object->type;
  if (S_ISREG(type) || S_ISDIR(type)) return FILE_TYPE_DISK;
  if (S_ISCHR(type)) return FILE_TYPE_CHAR;
  if (S_ISFIFO(type) || S_ISSOCK(type)) return FILE_TYPE_PIPE;
  return FILE_TYPE_UNKNOWN;
}

BOOL WINAPI GetFileInformationByHandle(HANDLE file, LPBY_HANDLE_FILE_INFORMATION information) {
  const auto object = FileObjectFor(file);
  if (object == nullptr) return FALSE;
  if (information == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  WaitAsRemote();
  struct statx own;
  if (statx(object->fd, "", AT_EMPTY_PATH | AT_STATX_DONT_SYNC,
            kEntryStatxMask | STATX_INO | STATX_NLINK, &own) != 0) {
    SetLastError(ErrnoToWin32(errno));
    return FALSE;
  }
  WIN32_FIND_DATAW data{};
  FillFindData(own, nullptr, LastComponent(object->path),
               ReadStoredAttributes(object->path.c_str()), data);
  information->dwFileAttributes = data.dwFileAttributes;
  information->ftCreationTime = data.ftCreationTime;
  information->ftLastAccessTime = data.ftLastAccessTime;
  information->ftLastWriteTime = data.ftLastWriteTime;
  const FileSystemProfile& profile = CurrentFileSystemProfile();
  information->dwVolumeSerialNumber =
      profile.volumeSerialKnown ? VolumeSerialFor(makedev(own.stx_dev_major, own.stx_dev_minor)) : 0;
  information->nFileSizeHigh = data.nFileSizeHigh;
  information->nFileSizeLow = data.nFileSizeLow;
  information->nNumberOfLinks = own.stx_nlink;
  const uint64_t index = profile.fileIdsKnown ? own.stx_ino : 0;
  information->nFileIndexHigh = static_cast<DWORD>(index >> 32);
  information->nFileIndexLow = static_cast<DWORD>(index);
  SetLastError(ERROR_SUCCESS);
  return TRUE;
}
