#pragma once
// The medium driver that the factory export hands to the host: a folder on a hard disk as a
// medium with at most one volume. It is its own folder-configuration extension.

#include "hdd/CExtensionCollector.h"
#include "contract/VexaHostInterfaces.h"

class CHDDFileSystemDriver
    : public CExtensionCollector<IVexaMediumDriver, IVexaFileSystemMediumExtension,
                                 VexaFSExtensionsType>,
      public IVexaFSMediumExtConfigureHDFolder {
 public:
  CHDDFileSystemDriver();
  ~CHDDFileSystemDriver();
  CHDDFileSystemDriver(const CHDDFileSystemDriver&) = delete;
  CHDDFileSystemDriver& operator=(const CHDDFileSystemDriver&) = delete;

  // IVexaMediumDriver
  int32_t GetVolumeCount() override;
  IVexaFileSystemVolume* GetVolume(int32_t index) override;

  // IVexaFSMediumExtConfigureHDFolder
  FSStatus SetFolder(const wchar16* path) override;

  VEXA_DESTROY_SLOT(CHDDFileSystemDriver)

 private:
  IVexaFileSystemVolume* m_volume = nullptr;  // owned
};
