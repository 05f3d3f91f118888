#pragma once
// A medium driver of the plug-in, made directly from its objects (so that the native layer's
// test hooks reach every call it makes), with one folder set through its folder-configuration
// extension.

#include <memory>
#include "contract/VexaHostInterfaces.h"
#include "tools/vexafs/host/OwnedObjects.h"
#include "tests/support/TestSupport.h"

namespace vexa::test {

class MountedFolder {
 public:
  MountedFolder();
  // SetFolder's status; the root is null unless it is 0.
  FSStatus Mount(const WString& folder);
  IVexaFSMediumExtConfigureHDFolder* configure() const;
  IVexaMediumDriver* driver() const { return m_driver.get(); }
  IVexaFileSystemEntry* root() const;

 private:
  vexafs::host::OwnedDriver m_driver;
};

}  // namespace vexa::test
