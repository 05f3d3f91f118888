#include "hdd/FolderIdentity.h"

#include <initializer_list>

#include "platform/Win32.h"

namespace {

const DWORD kAnySharing = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

}  // namespace

HANDLE OpenFolderToName(const wchar16* path) {
  return CreateFileW(path, 0, kAnySharing, nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
}

bool ReadFolderIdentity(const wchar16* path, FolderIdentity& identity) {
  const HANDLE folder = OpenFolderToName(path);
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

bool ReadFinalPath(HANDLE folder, CBasicString& path) {
  // The normalized name first; a file system that cannot give it may still give the name the
  // handle was opened by, links resolved.
  for (const DWORD flags : {DWORD{FILE_NAME_NORMALIZED}, DWORD{FILE_NAME_OPENED}}) {
    DWORD size = MAX_PATH;
    for (int attempt = 0; attempt < 2; ++attempt) {
      wchar16* buffer = path.GetWriteBuffer(static_cast<int32_t>(size));
      const DWORD length = GetFinalPathNameByHandleW(folder, buffer, size, flags | VOLUME_NAME_DOS);
      if (length == 0) break;
      if (length < size) {
        path.UpdateLength();
        return true;
      }
      size = length + 1;  // what it needs, its NUL included
    }
  }
  path.Assign(W16(""));
  return false;
}

bool IdentityFromListing(const FolderIdentity& parent, uint32_t attributes, uint64_t listedId,
                         FolderIdentity& identity) {
  if (!parent.Known() || (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0 || (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 ||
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

FolderLineage::~FolderLineage() {
  std::shared_ptr<const FolderLineage> next = std::move(parent);
  // A link no one else holds gives up its own parent before it goes, so its destructor has
  // nothing left to release.
  while (next && next.use_count() == 1) {
    std::shared_ptr<const FolderLineage> after = std::move(next->parent);
    next = std::move(after);
  }
}

bool LineageHolds(const FolderLineagePtr& lineage, const FolderLineage& folder) {
  const bool byIdentity = folder.identity.Known();
  const bool byPath = folder.finalPath.GetCharCount() > 0;
  for (const FolderLineage* above = lineage.get(); above != nullptr; above = above->parent.get()) {
    if (byIdentity && above->identity.Known() && above->identity == folder.identity) return true;
    if (byPath && above->finalPath.GetCharCount() > 0 &&
        WStrNCmp(above->finalPath.GetString(), folder.finalPath.GetString(), -1) == 0)
      return true;
  }
  return false;
}
