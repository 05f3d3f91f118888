#include "hdd/CHDDFileSystemVolume.h"

#include "hdd/CHarddiskObject.h"
#include "portable/PathHelpers.h"
#include "portable/file/CPortableFile.h"
#include "portable/file/CPortableFileInfo.h"

namespace {
const uint32_t kFolderAttribute = 0x10;
}

// The root's full path is the absolute path that was checked, not a join of the caller's
// parent path and the name on disk: that join names another folder for relative paths and
// share roots. Name and record come from the disk as it lists the folder.
CHDDFileSystemVolume::CHDDFileSystemVolume(const wchar16* path) {
  const CPortableFile folder(path, PFILE_MODE_READWRITE);
  if (!folder.IsFolder()) return;
  const CBasicString absolutePath(folder.GetPathName());
  CPortableFileInfo record;
  if (!folder.GetInformation(record)) {
    // A drive or share root: no folder lists it.
    record.m_name = absolutePath;
    record.m_attributes = kFolderAttribute;
  }
  m_root = new CHarddiskObject(record, GetParentPath(absolutePath.GetString(), 1).GetString(),
                               absolutePath);
  m_name = CBasicString(m_root->GetName());
}

CHDDFileSystemVolume::~CHDDFileSystemVolume() {
  if (m_root != nullptr) {
    VexaDestroy(static_cast<IVexaFileSystemEntry*>(m_root));
    m_root = nullptr;
  }
}

int32_t CHDDFileSystemVolume::GetVolumeType() { return VolumeTypeHardDiskFolder; }

const wchar16* CHDDFileSystemVolume::GetVolumeName() { return m_name.GetString(); }

IVexaFileSystemEntry* CHDDFileSystemVolume::GetRootEntry() { return m_root; }
