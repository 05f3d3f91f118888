// OutputFile for a path the user names (UserOutput.h): written in place or replaced.
#include "tools/vexafs/disk/Destination.h"
#include "tools/vexafs/disk/UserOutput.h"

namespace vexafs::os {

bool OutputFile::Create(const std::string& finalPath, std::string& error, Leftovers* leftovers) {
  UserOutput target;
  if (!OpenUserOutput(finalPath, target, error)) return false;
  if (target.handle != -1) {
    Discard();
    m_handle = target.handle;
    m_final = finalPath;
    m_inPlace = true;
    return true;
  }
  std::string parent, name;
  SplitPath(target.path, parent, name);
  if (leftovers != nullptr) *leftovers = LeftoversOf(parent, name);
  DestinationFolder folder;
  return folder.Open(parent, false, error) && Create(folder, name, error);
}

bool OutputFile::IsStandardOutput() const { return m_inPlace && os::IsStandardOutput(m_handle); }

}  // namespace vexafs::os
