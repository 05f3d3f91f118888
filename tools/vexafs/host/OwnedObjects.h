#pragma once
// Ownership of the objects a host receives from the plug-in. They are destroyed through the
// host's destructor slot (VexaDestroy), never by `delete` through the interface.

#include <memory>
#include "contract/VexaHostInterfaces.h"

namespace vexafs::host {

struct HostDestroy {
  template <class Interface>
  void operator()(Interface* object) const { VexaDestroy(object); }
};

using OwnedDriver = std::unique_ptr<IVexaMediumDriver, HostDestroy>;
using OwnedEntry = std::unique_ptr<IVexaFileSystemEntry, HostDestroy>;
using OwnedHandle = std::unique_ptr<IVexaFileSystemFileHandle, HostDestroy>;

}  // namespace vexafs::host
