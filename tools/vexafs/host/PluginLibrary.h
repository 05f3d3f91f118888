#pragma once
// Loads the plug-in the way a host does: by file, through its seven exports only.

#include <cstdint>
#include <string>
#include "contract/VexaHostInterfaces.h"
#include "contract/VexaPluginExports.h"

namespace vexafs::host {

class PluginLibrary {
 public:
  typedef VexaGetVersionFunction* GetVersionFn;
  typedef VexaGetInterfaceVersionFunction* GetInterfaceVersionFn;
  typedef VexaSetInterfaceVersionFunction* SetInterfaceVersionFn;
  typedef VexaGetTextFunction* GetTextFn;
  typedef VexaSetVendorInformationsFunction* SetVendorInformationsFn;
  typedef VexaCreateDriverFunction* CreateDriverFn;

  PluginLibrary() = default;
  ~PluginLibrary();
  PluginLibrary(const PluginLibrary&) = delete;
  PluginLibrary& operator=(const PluginLibrary&) = delete;

  // Loads the library file at path (UTF-8; relative to the current folder, never looked up on
  // the library search path) and resolves the seven exports; false with error(). A file that
  // is not a regular file or whose headers do not describe a loadable library for this
  // machine is refused before it is loaded (LibraryHeaders.h).
  bool Load(const std::string& path);
  const std::string& error() const { return m_error; }
  // Leaves the library loaded when this object goes, until the process ends.
  void KeepLoaded() { m_keepLoaded = true; }
  const std::string& path() const { return m_path; }

  GetVersionFn GetVersion = nullptr;
  GetInterfaceVersionFn GetInterfaceVersion = nullptr;
  SetInterfaceVersionFn SetInterfaceVersion = nullptr;
  GetTextFn GetPluginType = nullptr;
  GetTextFn GetPluginName = nullptr;
  SetVendorInformationsFn SetVendorInformations = nullptr;
  CreateDriverFn CreateDriver = nullptr;

 private:
  void* m_module = nullptr;
  bool m_keepLoaded = false;
  std::string m_path;
  std::string m_error;
};

// The plug-in's file name on this target ("vexafs_hdd.dll" or "vexafs_hdd.so").
const char* PluginFileName();

}  // namespace vexafs::host
