#include "tools/vexafs/host/HostSession.h"

#include "tools/vexafs/disk/OsAccess.h"
#include "tools/vexafs/host/StatusMeaning.h"
#include "tools/vexafs/disk/SystemNames.h"

namespace vexafs::host {

bool HostSession::Load(const std::string& pluginPath) {
  // Like a host, the tool keeps its plug-in until it exits. (The native build links our Win32
  // layer into the plug-in, and the layer's process-wide state, such as its handle table and
  // zone data, is given back only by the end of the process.)
  m_library.KeepLoaded();
  if (m_library.Load(pluginPath)) return true;
  m_error = pluginPath + ": " + m_library.error();
  return false;
}

bool HostSession::Mount(const std::string& folder) {
  m_driver.reset(m_library.CreateDriver());
  if (!m_driver) {
    m_error = m_library.path() + ": the plug-in created no driver";
    return false;
  }
  auto* configure = static_cast<IVexaFSMediumExtConfigureHDFolder*>(
      m_driver->FindExtension(ExtensionTypeConfigureHDFolder));
  if (configure == nullptr) {
    m_error = m_library.path() + ": the driver has no folder-configuration extension";
    return false;
  }
  const std::string absolute = os::AbsolutePath(folder);
  const FSStatus status = configure->SetFolder(os::PluginPath(absolute).c_str());
  if (status != StatusOk) {
    // The plug-in gives no reason; the system's view of the path usually tells it, and then
    // the plug-in's status adds nothing the user can act on.
    const os::Kind kind = os::KindOf(absolute);
    if (kind == os::Kind::Missing)
      m_error = folder + ": no such folder";
    else if (kind == os::Kind::File)
      m_error = folder + ": a file, not a folder; give the folder that holds it";
    else
      m_error = folder + ": the plug-in cannot mount this folder (it answered " + DescribeStatus(status) + ")";
    return false;
  }
  m_volume = m_driver->GetVolume(0);
  m_root = m_volume != nullptr ? m_volume->GetRootEntry() : nullptr;
  if (m_root == nullptr) {
    m_error = folder + ": the plug-in reported success but gave no root entry";
    return false;
  }
  return true;
}

}  // namespace vexafs::host
