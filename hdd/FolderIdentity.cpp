#include "hdd/FolderIdentity.h"

#include "platform/Win32.h"

bool ReadFolderIdentity(const wchar16* path, FolderIdentity& identity) {
  // No access is asked for: the handle only names the folder, and any sharing is allowed so
  // that no other program's open is disturbed.
  const HANDLE folder =
      CreateFileW(path, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                  OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (folder == INVALID_HANDLE_VALUE) return false;
  BY_HANDLE_FILE_INFORMATION information;
  const bool known = GetFileInformationByHandle(folder, &information) != 0 &&
                     (information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
  CloseHandle(folder);
  if (!known) return false;
  identity.volume = information.dwVolumeSerialNumber;
  identity.index = (static_cast<uint64_t>(information.nFileIndexHigh) << 32) |
                   information.nFileIndexLow;
  return true;
}

bool LineageHolds(const FolderLineagePtr& lineage, const FolderIdentity& identity) {
  for (const FolderLineage* folder = lineage.get(); folder != nullptr;
       folder = folder->parent.get()) {
    if (folder->identity == identity) return true;
  }
  return false;
}
