#include "plugin/CHDDFileSystemDriver.h"

CHDDFileSystemDriver::CHDDFileSystemDriver() {
  AddExtension(static_cast<IVexaFSMediumExtConfigureHDFolder*>(this));
}

CHDDFileSystemDriver::~CHDDFileSystemDriver() {
  // The driver lists itself; take it out so that the collector does not destroy it.
  RemoveExtension(static_cast<IVexaFSMediumExtConfigureHDFolder*>(this));
  if (m_volume != nullptr) {
    VexaDestroy(m_volume);
    m_volume = nullptr;
  }
}

int32_t CHDDFileSystemDriver::GetVolumeCount() { return m_volume != nullptr ? 1 : 0; }

IVexaFileSystemVolume* CHDDFileSystemDriver::GetVolume(int32_t /*index*/) { return m_volume; }
