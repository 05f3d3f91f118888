// GetDriveTypeW and GetVolumeInformationW: drive Z: and the file systems mounted in it.
#include <sys/stat.h>
#include <sys/vfs.h>

#include <cerrno>
#include <string>
#include "platform/posix/FileSystemNames.h"
#include "platform/posix/FileSystemProfile.h"
#include "platform/posix/FullPathBuilder.h"
#include "platform/posix/PosixPath.h"
#include "platform/posix/VolumeFolders.h"
#include "platform/posix/Win32Volumes.h"

namespace {

using vexa::posix::IsPathSeparator;

bool IsLetter(WCHAR c) { return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z'); }
bool IsDriveZ(WCHAR c) { return c == u'Z' || c == u'z'; }

// "X:", "X:\" or "\": the root of a drive itself.
bool IsDriveRoot(const WCHAR* path) {
  if (IsPathSeparator(path[0])) return path[1] == 0;
  // Each test runs only after the one before it matched, so reading stops at the terminator: for
  // "Z:" nothing past path[2] is read.
  return IsLetter(path[0]) && path[1] == u':' && (path[2] == 0 || (IsPathSeparator(path[2]) && path[3] == 0));
}

// A volume root, as the volume queries accept it: a drive root or a folder where a file
// system is mounted, always written with a final separator.
DWORD ResolveVolumeRoot(LPCWSTR root, std::string& posixRoot) {
  if (root == nullptr) {
    posixRoot = "/";
    return ERROR_SUCCESS;
  }
  const size_t length = std::char_traits<WCHAR>::length(root);
  if (length == 0) return ERROR_PATH_NOT_FOUND;
  // This comes before the IsDriveRoot test because that one also accepts "Z:" without a separator,
  // which here must give ERROR_INVALID_NAME.
  if (!IsPathSeparator(root[length - 1])) return ERROR_INVALID_NAME;
  const bool onOtherDrive = IsLetter(root[0]) && root[1] == u':' && !IsDriveZ(root[0]);
  if (onOtherDrive) return ERROR_PATH_NOT_FOUND;
  if (IsDriveRoot(root)) {
    posixRoot = "/";
    return ERROR_SUCCESS;
  }
  // A path that does not resolve and a folder inside a mounted file system both end in the same
  // error.
  if (vexa::posix::ResolvePath(root, posixRoot) != ERROR_SUCCESS || !vexa::posix::IsMountRoot(posixRoot))
    return ERROR_DIR_NOT_ROOT;
  return ERROR_SUCCESS;
}

bool CopyName(const char16_t* name, LPWSTR buffer, DWORD size) {
  // A null buffer means the caller does not want this name, which counts as success whatever the
  // size.
  if (buffer == nullptr) return true;
  const size_t length = std::char_traits<char16_t>::length(name);
  // The size includes the terminator: a four-letter name needs 5, and the loop below copies
  // indexes 0 to 4.
  if (size < length + 1) return false;
  for (size_t i = 0; i <= length; ++i) buffer[i] = name[i];
  return true;
}

BOOL Fail(DWORD error) {
  SetLastError(error);
  return FALSE;
}

}  // namespace

UINT WINAPI GetDriveTypeW(LPCWSTR rootPathName) {
  if (rootPathName == nullptr) return DRIVE_FIXED;
  const bool onDriveZ = IsDriveZ(rootPathName[0]) && rootPathName[1] == u':';
  // Exactly one leading separator counts, so a path that starts with two gives DRIVE_NO_ROOT_DIR.
  const bool rooted = IsPathSeparator(rootPathName[0]) && !IsPathSeparator(rootPathName[1]);
  if (!onDriveZ && !rooted) return DRIVE_NO_ROOT_DIR;
  if (IsDriveRoot(rootPathName)) return DRIVE_FIXED;
  std::string posixFolder;
  // Unlike GetVolumeInformationW, this accepts an existing folder below the root, mounted or not.
  return vexa::posix::ResolveFolder(rootPathName, posixFolder) == ERROR_SUCCESS ? DRIVE_FIXED : DRIVE_NO_ROOT_DIR;
}

BOOL WINAPI GetVolumeInformationW(LPCWSTR rootPathName, LPWSTR volumeNameBuffer, DWORD volumeNameSize,
                                  LPDWORD volumeSerialNumber, LPDWORD maximumComponentLength,
                                  LPDWORD fileSystemFlags, LPWSTR fileSystemNameBuffer, DWORD fileSystemNameSize) {
  std::string posixRoot;
  const DWORD resolved = ResolveVolumeRoot(rootPathName, posixRoot);
  if (resolved != ERROR_SUCCESS) return Fail(resolved);
  struct statfs volume;
  struct stat root;
  if (statfs(posixRoot.c_str(), &volume) != 0 || stat(posixRoot.c_str(), &root) != 0)
    return Fail(vexa::posix::ErrnoToWin32(errno));

  const int64_t type = static_cast<int64_t>(volume.f_type);
  const vexa::posix::FileSystemProfile& profile = vexa::posix::CurrentFileSystemProfile();
  const char16_t* fileSystem = profile.fileSystemName != nullptr ? profile.fileSystemName
                                                                 : vexa::posix::FileSystemNameFor(type, volume.f_blocks);
  // POSIX volumes carry no label the layer could read.
  if (!CopyName(u"", volumeNameBuffer, volumeNameSize) || !CopyName(fileSystem, fileSystemNameBuffer, fileSystemNameSize))
    return Fail(ERROR_BAD_LENGTH);
  if (volumeSerialNumber != nullptr) {
    const uint64_t device = static_cast<uint64_t>(root.st_dev);
    *volumeSerialNumber = profile.volumeSerialKnown ? static_cast<DWORD>(device ^ (device >> 32)) : 0;
  }
  if (maximumComponentLength != nullptr) *maximumComponentLength = static_cast<DWORD>(volume.f_namelen);
  if (fileSystemFlags != nullptr) {
    *fileSystemFlags = FILE_CASE_PRESERVED_NAMES | FILE_UNICODE_ON_DISK |
                       (vexa::posix::IsOpticalFileSystem(type) ? FILE_READ_ONLY_VOLUME : 0u);
  }
  return TRUE;
}
