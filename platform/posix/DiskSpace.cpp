// GetDiskFreeSpaceW and GetDiskFreeSpaceExW over statvfs.
#include <sys/statvfs.h>

#include <cerrno>
#include "platform/posix/PosixPath.h"
#include "platform/posix/VolumeFolders.h"
#include "platform/posix/Win32Volumes.h"

namespace {

// The common first half of both calls. It sets the last error itself, so callers just return
// FALSE. The resolved path is handed back because the sector size is looked up by it.
bool Query(LPCWSTR path, std::string& posixPath, struct statvfs& info) {
  const DWORD resolved = vexa::posix::ResolveFolder(path, posixPath);
  if (resolved != ERROR_SUCCESS) {
    SetLastError(resolved);
    return false;
  }
  if (statvfs(posixPath.c_str(), &info) != 0) {
    SetLastError(vexa::posix::ErrnoToWin32(errno));
    return false;
  }
  return true;
}

// Saturates rather than wraps: 5,000,000,000 clusters would otherwise show as 705,032,704.
DWORD Clamp32(uint64_t value) { return value > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<DWORD>(value); }

// Callers may pass null for values they do not want.
void Store(LPDWORD target, DWORD value) {
  if (target != nullptr) *target = value;
}

void Store(PULARGE_INTEGER target, uint64_t value) {
  if (target != nullptr) target->QuadPart = value;
}

}  // namespace

BOOL WINAPI GetDiskFreeSpaceW(LPCWSTR rootPathName, LPDWORD sectorsPerCluster, LPDWORD bytesPerSector,
                              LPDWORD numberOfFreeClusters, LPDWORD totalNumberOfClusters) {
  std::string posixPath;
  struct statvfs info;
  if (!Query(rootPathName, posixPath, info)) return FALSE;
  const uint64_t sector = vexa::posix::SectorSizeFor(posixPath);
  // statvfs counts its blocks in units of f_frsize; f_bsize stands in when that is 0.
  const uint64_t block = info.f_frsize != 0 ? info.f_frsize : info.f_bsize;
  // A 4096-byte block over 512-byte sectors gives 8. A block smaller than a sector would give 0
  // and a division by zero below, so one sector is the least.
  const uint64_t sectors = block / sector != 0 ? block / sector : 1;
  const uint64_t cluster = sectors * sector;
  Store(sectorsPerCluster, static_cast<DWORD>(sectors));
  Store(bytesPerSector, static_cast<DWORD>(sector));
  // Converted through bytes, because a cluster need not be as large as a block.
  Store(numberOfFreeClusters, Clamp32(static_cast<uint64_t>(info.f_bavail) * block / cluster));
  Store(totalNumberOfClusters, Clamp32(static_cast<uint64_t>(info.f_blocks) * block / cluster));
  return TRUE;
}

BOOL WINAPI GetDiskFreeSpaceExW(LPCWSTR directoryName, PULARGE_INTEGER freeBytesAvailableToCaller,
                                PULARGE_INTEGER totalNumberOfBytes, PULARGE_INTEGER totalNumberOfFreeBytes) {
  std::string posixPath;
  struct statvfs info;
  if (!Query(directoryName, posixPath, info)) return FALSE;
  const uint64_t block = info.f_frsize != 0 ? info.f_frsize : info.f_bsize;
  // f_bavail leaves out blocks reserved for privileged users, while f_bfree below includes them,
  // so the two free figures can differ.
  Store(freeBytesAvailableToCaller, static_cast<uint64_t>(info.f_bavail) * block);
  Store(totalNumberOfBytes, static_cast<uint64_t>(info.f_blocks) * block);
  Store(totalNumberOfFreeBytes, static_cast<uint64_t>(info.f_bfree) * block);
  return TRUE;
}
