/*
 * Identifies folders by volume serial number and file index, and searches a lineage for such a
 * pair. The path overload opens a handle and leaves the reading to the handle overload. A listing
 * can supply the pair without any open, given the parent's identity.
 */
#include "hdd/FolderIdentity.h"

#include "platform/Win32.h"

namespace {

const DWORD kAnySharing = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

}  // namespace

// A directory opens only with FILE_FLAG_BACKUP_SEMANTICS. Links are followed, so a link yields its
// target's identity.
bool ReadFolderIdentity(const wchar16* path, FolderIdentity& identity) {
  // No access is asked for: the handle only names the folder.
  const HANDLE folder =
      CreateFileW(path, 0, kAnySharing, nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (folder == INVALID_HANDLE_VALUE) return false;
  const bool known = ReadFolderIdentity(folder, identity);
  CloseHandle(folder);
  return known;
}

bool ReadFolderIdentity(HANDLE folder, FolderIdentity& identity) {
  BY_HANDLE_FILE_INFORMATION information;
  // The open by path succeeds for plain files too, so the attribute is what rules them out.
  if (GetFileInformationByHandle(folder, &information) == 0 ||
      (information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0)
    return false;
  identity.volume = information.dwVolumeSerialNumber;
  // Widened before the shift, which a 32-bit value could not take: high 2 and low 5 give
  // 0x200000005.
  identity.index = (static_cast<uint64_t>(information.nFileIndexHigh) << 32) |
                   information.nFileIndexLow;
  return true;
}

bool IdentityFromListing(const FolderIdentity& parent, uint32_t attributes, uint64_t listedId,
                         FolderIdentity& identity) {
  if ((attributes & FILE_ATTRIBUTE_DIRECTORY) == 0 || (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 ||
      listedId == 0 || listedId == ~0ull)
    return false;
  identity.volume = parent.volume;
  identity.index = listedId;
  return true;
}

HANDLE OpenFolderToList(const wchar16* path) {
  return CreateFileW(path, FILE_LIST_DIRECTORY, kAnySharing, nullptr, OPEN_EXISTING,
                     FILE_FLAG_BACKUP_SEMANTICS, nullptr);
}

bool LineageHolds(const FolderLineagePtr& lineage, const FolderIdentity& identity) {
  // An empty lineage holds nothing.
  for (const FolderLineage* folder = lineage.get(); folder != nullptr;
       folder = folder->parent.get()) {
    if (folder->identity == identity) return true;
  }
  return false;
}
