#pragma once
// One host session: the loaded plug-in, a driver from its factory and, once mounted, the
// volume of one folder. Destroys the driver through its destructor slot; the library stays
// loaded until the process ends.

#include <string>
#include "tools/vexafs/host/OwnedObjects.h"
#include "tools/vexafs/host/PluginLibrary.h"

namespace vexafs::host {

class HostSession {
 public:
  // Loads the plug-in file; false with error().
  bool Load(const std::string& pluginPath);
  // Creates a driver and sets folder (UTF-8) through its folder-configuration extension;
  // false with error() naming the folder and the reason.
  bool Mount(const std::string& folder);

  PluginLibrary& library() { return m_library; }
  IVexaFileSystemVolume* volume() const { return m_volume; }
  IVexaFileSystemEntry* root() const { return m_root; }
  const std::string& error() const { return m_error; }

 private:
  PluginLibrary m_library;  // declared first: outlives the driver
  OwnedDriver m_driver;
  IVexaFileSystemVolume* m_volume = nullptr;  // owned by the driver
  IVexaFileSystemEntry* m_root = nullptr;     // owned by the volume
  std::string m_error;
};

}  // namespace vexafs::host
