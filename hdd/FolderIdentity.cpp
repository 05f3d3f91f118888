#include "hdd/FolderIdentity.h"

#include <cstring>

#include "platform/Win32.h"

namespace {

const DWORD kAnySharing = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

}  // namespace

bool ReadFolderIdentity(const wchar16* path, FolderIdentity& identity) {
  // No access is asked for: the handle only names the folder.
  const HANDLE folder =
      CreateFileW(path, 0, kAnySharing, nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (folder == INVALID_HANDLE_VALUE) return false;
  BY_HANDLE_FILE_INFORMATION information;
  const bool known = GetFileInformationByHandle(folder, &information) != 0 &&
                     (information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 &&
                     ReadFolderIdentity(folder, identity);
  CloseHandle(folder);
  return known;
}

bool ReadFolderIdentity(HANDLE folder, FolderIdentity& identity) {
  // The identity class is answered from the file system's own record. The older query also
  // reports the volume's serial, which some systems fetch from elsewhere for every call; it
  // serves where the class is not known. A system gives one form or the other throughout.
  FILE_ID_INFO id;
  if (GetFileInformationByHandleEx(folder, FileIdInfo, &id, sizeof id) != 0) {
    identity.volume = id.VolumeSerialNumber;
    std::memcpy(identity.index, id.FileId.Identifier, sizeof identity.index);
    return true;
  }
  BY_HANDLE_FILE_INFORMATION information;
  if (GetFileInformationByHandle(folder, &information) == 0) return false;
  identity.volume = information.dwVolumeSerialNumber;
  identity.index[0] = (static_cast<uint64_t>(information.nFileIndexHigh) << 32) |
                      information.nFileIndexLow;
  identity.index[1] = 0;
  return true;
}

HANDLE OpenFolderToList(const wchar16* path) {
  return CreateFileW(path, FILE_LIST_DIRECTORY, kAnySharing, nullptr, OPEN_EXISTING,
                     FILE_FLAG_BACKUP_SEMANTICS, nullptr);
}

bool LineageHolds(const FolderLineagePtr& lineage, const FolderIdentity& identity) {
  for (const FolderLineage* folder = lineage.get(); folder != nullptr;
       folder = folder->parent.get()) {
    if (folder->identity == identity) return true;
  }
  return false;
}
