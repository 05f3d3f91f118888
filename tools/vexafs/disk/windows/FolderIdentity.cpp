/*
 * Identifies a folder by its volume's serial number and file index, and finds the real path of a
 * path whose last parts may not exist. Both open the path with backup semantics, which CreateFileW
 * needs for folders, and follow links to their target.
 */
#include "tools/vexafs/disk/FolderIdentity.h"

#include "tools/vexafs/disk/OsAccess.h"
#include "tools/vexafs/disk/windows/SystemCalls.h"

namespace vexafs::os {

bool IdentityOf(const std::string& path, FolderIdentity& identity) {
  HANDLE folder = CreateFileW(EntryPath(path).c_str(), FILE_READ_ATTRIBUTES,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                              FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (folder == INVALID_HANDLE_VALUE) return false;
  BY_HANDLE_FILE_INFORMATION information;
  const bool ok = GetFileInformationByHandle(folder, &information) != 0;
  CloseHandle(folder);
  if (!ok) return false;
  identity.volume = information.dwVolumeSerialNumber;
  identity.index = static_cast<uint64_t>(information.nFileIndexHigh) << 32 | information.nFileIndexLow;
  return true;
}

const char* const kPathSeparators = "\\/";
const char kPathSeparator = '\\';

std::string ResolvedPath(const std::string& path) {
  const std::string absolute = AbsolutePath(path);
  std::string existing = absolute;
  // Cuts names off the end until something opens, then puts them back: if C:\link leads to D:\data
  // and has no "new", C:\link\new gives \\?\D:\data\new.
  for (;;) {
    HANDLE entry = CreateFileW(EntryPath(existing).c_str(), FILE_READ_ATTRIBUTES,
                               FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                               FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (entry != INVALID_HANDLE_VALUE) {
      const std::wstring real = RealPath(entry);
      CloseHandle(entry);
      if (real.empty()) return absolute;
      return Narrow(real.c_str()) + absolute.substr(existing.size());
    }
    const size_t cut = existing.find_last_of(kPathSeparators);
    if (cut == std::string::npos || cut + 1 >= existing.size()) return absolute;
    existing.resize(cut);
    // "C:" alone would mean the drive's current folder; the root's ending backslash also stops the
    // next cut.
    if (!existing.empty() && existing.back() == ':') existing += '\\';  // a drive's root
  }
}

}  // namespace vexafs::os
