/*
 * Creates a driver, gives it a folder through an extension that is looked up again on each call,
 * and reaches the root entry through volume 0, with null when there is no such volume.
 */
#include "tests/hardening/MountedFolder.h"

#include "plugin/CHDDFileSystemDriver.h"

namespace vexa::test {

MountedFolder::MountedFolder() : m_driver(new CHDDFileSystemDriver) {}

IVexaFSMediumExtConfigureHDFolder* MountedFolder::configure() const {
  return static_cast<IVexaFSMediumExtConfigureHDFolder*>(m_driver->FindExtension(ExtensionTypeConfigureHDFolder));
}

FSStatus MountedFolder::Mount(const WString& folder) { return configure()->SetFolder(folder.c_str()); }

IVexaFileSystemEntry* MountedFolder::root() const {
  IVexaFileSystemVolume* volume = m_driver->GetVolume(0);
  return volume != nullptr ? volume->GetRootEntry() : nullptr;
}

}  // namespace vexa::test
