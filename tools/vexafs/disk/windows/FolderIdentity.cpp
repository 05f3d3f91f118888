#include "tools/vexafs/disk/FolderIdentity.h"

#include "tools/vexafs/disk/windows/SystemCalls.h"

namespace vexa::host::os {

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

}  // namespace vexa::host::os
