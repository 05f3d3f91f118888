#pragma once
// The volume of one folder on a hard disk. Construction checks that the path is a folder and,
// if so, builds the root entry for it; a volume without root entry is one the driver refuses.

#include "hdd/CExtensionCollector.h"
#include "contract/VexaHostInterfaces.h"
#include "portable/CBasicString.h"

class CHarddiskObject;

class CHDDFileSystemVolume
    : public CExtensionCollector<IVexaFileSystemVolume, IVexaFileSystemVolumeExtension,
                                 VexaFSExtensionsType> {
 public:
  // The volume kind of a hard-disk folder.
  static constexpr int32_t VolumeTypeHardDiskFolder = 2;

  // path: a NUL-terminated folder path in any form the system accepts (relative, rooted,
  // drive-relative, either separator, a drive or share root); not kept.
  explicit CHDDFileSystemVolume(const wchar16* path);
  ~CHDDFileSystemVolume();

  int32_t GetVolumeType() override;
  const wchar16* GetVolumeName() override;
  IVexaFileSystemEntry* GetRootEntry() override;

  VEXA_DESTROY_SLOT(CHDDFileSystemVolume)

 private:
  CHarddiskObject* m_root = nullptr;  // owned; null when the path is not a folder
  CBasicString m_name;
};
