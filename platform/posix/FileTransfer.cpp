// ReadFile and WriteFile: straight to read(2) (placed for a fast copy)/write(2), with the
// sector rule of unbuffered handles.
#include <unistd.h>

#include "platform/posix/FaultInjection.h"
#include "platform/posix/FileObject.h"
#include "platform/posix/PlacedRead.h"
#include "platform/posix/PosixPath.h"
#include "platform/posix/Win32Files.h"

namespace vexa::posix {
namespace {

// The checks both directions share. Returns false with the last error set.
bool CheckTransfer(const FileObject& file, bool write, const void* buffer, DWORD count,
                   const LPDWORD done, const OVERLAPPED* overlapped) {
  // The order of the checks below decides which error a call with several mistakes reports.
  const bool allowed = write ? file.canWrite : file.canRead;
  if (done == nullptr && overlapped == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
  }
  if (!allowed) {
    SetLastError(ERROR_ACCESS_DENIED);
    return false;
  }
  if (buffer == nullptr && count > 0) {
    SetLastError(write ? ERROR_INVALID_USER_BUFFER : ERROR_NOACCESS);
    return false;
  }
  // A non-zero sector size marks an unbuffered handle: offset, count and buffer address must all
  // be multiples of it. With 512, a count of 4096 at offset 1024 passes and a count of 100 is
  // refused.
  if (file.sectorSize != 0) {
    const off_t offset = overlapped != nullptr
                             ? static_cast<off_t>((uint64_t(overlapped->OffsetHigh) << 32) | overlapped->Offset)
                             : lseek(file.fd, 0, SEEK_CUR);
    if (offset % file.sectorSize != 0 || count % file.sectorSize != 0 ||
        reinterpret_cast<uintptr_t>(buffer) % file.sectorSize != 0) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return false;
    }
  }
  return true;
}

// Moves to the overlapped offset of a synchronous transfer, which then goes on from there.
bool SeekToOverlapped(FileObject& file, const OVERLAPPED* overlapped) {
  // Without an OVERLAPPED the transfer starts at the descriptor's current offset.
  if (overlapped == nullptr) return true;
  const off_t offset = static_cast<off_t>((uint64_t(overlapped->OffsetHigh) << 32) | overlapped->Offset);
  if (lseek(file.fd, offset, SEEK_SET) >= 0) {
    file.position = offset;
    return true;
  }
  SetLastError(ErrnoToWin32(errno));
  return false;
}

template <class Transfer>
BOOL Run(HANDLE handle, bool write, void* buffer, DWORD count, LPDWORD done,
         LPOVERLAPPED overlapped, Transfer transfer) {
  if (done != nullptr) *done = 0;
  const auto file = FileObjectFor(handle);
  if (file == nullptr || (!write && FailsByInjection(FaultPoint::Read))) return FALSE;
  WaitAsRemote();
  if (!CheckTransfer(*file, write, buffer, count, done, overlapped) ||
      !SeekToOverlapped(*file, overlapped))
    return FALSE;
  DWORD total = 0;
  while (total < count) {
    const ssize_t n = transfer(*file, static_cast<char*>(buffer) + total, count - total);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      if (done != nullptr) *done = total;
      SetLastError(errno == EISDIR ? ERROR_INVALID_FUNCTION : ErrnoToWin32(errno));
      return FALSE;
    }
    if (n == 0) break;  // end of file
    const bool shortRead = static_cast<DWORD>(n) < count - total;
    total += static_cast<DWORD>(n);
    file->position += n;
    if (!write && shortRead && file->sizeAtOpen >= 0 && file->position >= file->sizeAtOpen) break;
  }
  if (done != nullptr) *done = total;
  if (overlapped != nullptr) {
    overlapped->InternalHigh = total;
    // A read at an explicit offset at or past the end reports the end of file as a failure.
    if (!write && total == 0 && count > 0) {
      SetLastError(ERROR_HANDLE_EOF);
      return FALSE;
    }
  }
  return TRUE;
}

}  // namespace
}  // namespace vexa::posix

using namespace vexa::posix;

BOOL WINAPI ReadFile(HANDLE file, LPVOID buffer, DWORD bytesToRead, LPDWORD bytesRead,
                     LPOVERLAPPED overlapped) {
  return Run(file, false, buffer, bytesToRead, bytesRead, overlapped,
             [](FileObject& file, char* data, DWORD n) {
               return PlacedRead(file.fd, data, n, file.position);
             });
}

BOOL WINAPI WriteFile(HANDLE file, LPCVOID buffer, DWORD bytesToWrite, LPDWORD bytesWritten,
                      LPOVERLAPPED overlapped) {
  // Run takes one buffer type for both directions; write(2) only reads from it, so the const_cast
  // changes nothing of the caller's.
  return Run(file, true, const_cast<void*>(buffer), bytesToWrite, bytesWritten, overlapped,
             [](FileObject& file, char* data, DWORD n) { return write(file.fd, data, n); });
}
