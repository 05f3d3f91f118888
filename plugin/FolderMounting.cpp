// Folder mounting: the new volume is built completely before the old one is touched, so a
// folder that cannot be mounted leaves the driver as it was.
#include "hdd/CHDDFileSystemVolume.h"
#include "plugin/CHDDFileSystemDriver.h"

FSStatus CHDDFileSystemDriver::SetFolder(const wchar16* path) {
  IVexaFileSystemVolume* volume = new CHDDFileSystemVolume(path);
  if (volume->GetRootEntry() == nullptr) {
    VexaDestroy(volume);
    return StatusInvalidArgument;
  }
  if (m_volume != nullptr) VexaDestroy(m_volume);
  m_volume = volume;
  return StatusOk;
}
