// File pointer, size and end of file of a handle, and closing it.
#include <sys/stat.h>
#include <unistd.h>

#include "platform/posix/FaultInjection.h"
#include "platform/posix/FileObject.h"
#include "platform/posix/PosixPath.h"
#include "platform/posix/Win32Files.h"

using namespace vexa::posix;

// Works out an absolute target from a base and a signed distance, moves the descriptor there and
// only then records it in the file object. The checks come before the move, so a refused call
// leaves the pointer where it was.
DWORD WINAPI SetFilePointer(HANDLE handle, LONG distanceToMove, PLONG distanceToMoveHigh,
                            DWORD moveMethod) {
  const auto file = FileObjectFor(handle);
  if (file == nullptr || FailsByInjection(FaultPoint::Seek)) return INVALID_SET_FILE_POINTER;
  if (moveMethod > FILE_END) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return INVALID_SET_FILE_POINTER;
  }
  // With a high half, both halves form one signed 64-bit distance. The low half goes through
  // uint32_t so that its top bit is not spread over the high one: high -1 with low 0xFFFFFFF0
  // gives -16. Without a high half, the low one is itself signed.
  const int64_t distance =
      distanceToMoveHigh != nullptr
          ? static_cast<int64_t>((static_cast<uint64_t>(static_cast<uint32_t>(*distanceToMoveHigh)) << 32) |
                                 static_cast<uint32_t>(distanceToMove))
          : static_cast<int64_t>(distanceToMove);
  int64_t base = 0;
  if (moveMethod == FILE_CURRENT) {
    base = lseek(file->fd, 0, SEEK_CUR);
  } else if (moveMethod == FILE_END) {
    struct stat info;
    base = fstat(file->fd, &info) == 0 ? info.st_size : -1;
  }
  if (base < 0) {
    SetLastError(ErrnoToWin32(errno));
    return INVALID_SET_FILE_POINTER;
  }
  // A sum beyond the 64-bit range is refused as a position before the start would be.
  int64_t target = 0;
  if (__builtin_add_overflow(base, distance, &target) || target < 0) {
    SetLastError(ERROR_NEGATIVE_SEEK);
    return INVALID_SET_FILE_POINTER;
  }
  // Without a high half the caller could not be told a position that needs more than 32 bits.
  if (distanceToMoveHigh == nullptr && target > 0xFFFFFFFFLL) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return INVALID_SET_FILE_POINTER;
  }
  if (lseek(file->fd, target, SEEK_SET) < 0) {
    SetLastError(ErrnoToWin32(errno));
    return INVALID_SET_FILE_POINTER;
  }
  // Set only after lseek succeeded, so that the field and the descriptor's offset agree.
  file->position = target;
  if (distanceToMoveHigh != nullptr) *distanceToMoveHigh = static_cast<LONG>(target >> 32);
  // A low half of all ones is a valid position; the cleared error tells it from a failure.
  SetLastError(ERROR_SUCCESS);
  return static_cast<DWORD>(target);
}

DWORD WINAPI GetFileSize(HANDLE handle, LPDWORD fileSizeHigh) {
  const auto file = FileObjectFor(handle);
  if (file == nullptr) return INVALID_FILE_SIZE;
  struct stat info;
  if (fstat(file->fd, &info) != 0) {
    SetLastError(ErrnoToWin32(errno));
    return INVALID_FILE_SIZE;
  }
  const uint64_t size = S_ISDIR(info.st_mode) ? 0 : static_cast<uint64_t>(info.st_size);
  if (fileSizeHigh != nullptr) *fileSizeHigh = static_cast<DWORD>(size >> 32);
  // A size such as 0x1FFFFFFFF has this low half too; the cleared error marks it as a success.
  // Other sizes leave the last error as it was.
  if (static_cast<DWORD>(size) == INVALID_FILE_SIZE) SetLastError(ERROR_SUCCESS);
  return static_cast<DWORD>(size);
}

BOOL WINAPI SetEndOfFile(HANDLE handle) {
  const auto file = FileObjectFor(handle);
  if (file == nullptr) return FALSE;
  if (!file->canWrite) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  // The new end is the descriptor's own offset, where SetFilePointer left it. Seeking to 100 in a
  // 40-byte file and calling this grows it to 100 bytes, the added ones reading as zero.
  const off_t position = lseek(file->fd, 0, SEEK_CUR);
  if (position < 0 || ftruncate(file->fd, position) != 0) {
    SetLastError(ErrnoToWin32(errno));
    return FALSE;
  }
  return TRUE;
}

BOOL WINAPI CloseHandle(HANDLE handle) {
  // A handle that is not a file object is refused here, before anything is taken out of the table.
  if (LookupHandleAs<FileObject>(handle) == nullptr) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  if (FailsByInjection(FaultPoint::Close)) return FALSE;  // the handle stays open
  WaitAsRemote();
  // The look-up above does not reserve the handle, so another thread may have closed it by now.
  if (UnregisterHandle(handle) == nullptr) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  return TRUE;
}
