// Questions about the volume that holds a path: free space, drive type, largest file size.
#include "portable/PathHelpers.h"

#include "platform/Win32.h"

// Counts the bytes available to the calling user, which a quota can make fewer than the volume's
// free bytes. A result of 0 means a full volume or a failed query.
uint64_t GetDiskFreeBytes(const wchar16* path) {
  ULARGE_INTEGER available;
  available.QuadPart = 0;
  if (!GetDiskFreeSpaceExW(path, &available, nullptr, nullptr)) return 0;
  return available.QuadPart;
}

uint32_t GetPathDriveType(const wchar16* path) {
  // The first two characters and a backslash form the root: 'C:\docs' is asked about as 'C:\'.
  const CBasicString root = Concat(CBasicString(path).Left(2).GetString(), CBasicString(W16("\\")));
  return GetDriveTypeW(root.GetString());
}

namespace {

int32_t FindLastBackslash(const CBasicString& text) {
  for (int32_t i = text.GetCharCount() - 1; i >= 0; --i)
    if (text.GetString()[i] == W16('\\')) return i;
  return -1;
}

uint64_t MaxFileSizeOf(const wchar16* fileSystem) {
  if (_wcsicmp(fileSystem, W16("NTFS")) == 0) return kMaxFileSizeNtfs;
  if (_wcsicmp(fileSystem, W16("FAT32")) == 0) return kMaxFileSizeFat32;
  return kMaxFileSizeDefault;
}

}  // namespace

int32_t GetMaxFileSize(const wchar16* path, uint64_t& maxSize) {
  // Set before the search, so that a return of 0 still leaves the caller a usable limit.
  maxSize = kMaxFileSizeFat32;
  CBasicString root(path);
  if (root.GetCharCount() == 0 || root.GetString()[root.GetCharCount() - 1] != W16('\\')) root.AppendChar(W16('\\'));
  const bool rooted = root.GetString()[0] == W16('\\') || root.GetString()[1] == W16(':');
  // Walk up one folder at a time (backslashes only) until the system names the volume; a
  // relative path is finally tried as the current drive.
  for (;;) {
    wchar16 volumeName[kVolumeNameBufferChars + 1] = {};
    wchar16 fileSystem[kVolumeNameBufferChars + 1] = {};
    DWORD serial = 0;
    DWORD longestComponent = 0;
    DWORD flags = 0;
    // An empty root is passed as null, which asks about the volume of the current directory.
    const BOOL asked = GetVolumeInformationW(root.GetCharCount() > 0 ? root.GetString() : nullptr, volumeName,
                                             kVolumeNameBufferChars, &serial, &longestComponent, &flags,
                                             fileSystem, kVolumeNameBufferChars);
    if (asked) {
      maxSize = MaxFileSizeOf(fileSystem);
      return asked;
    }
    if (root.GetCharCount() == 0) return 0;
    // Overwriting the final backslash lets the search find the one before it: 'C:\a\b\' leads to
    // 'C:\a\'.
    root.SetAt(root.GetCharCount() - 1, 0);
    const int32_t backslash = FindLastBackslash(root);
    // 'C:\' has no earlier backslash and ends the walk as rooted; the relative 'a\' goes on to the
    // empty root, whose failure ends the loop above.
    if (backslash > 0) {
      root = root.Left(backslash + 1);
    } else if (rooted) {
      return 0;
    } else {
      root = CBasicString();
    }
  }
}
