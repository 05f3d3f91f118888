// OutputFile for a path the user names (UserOutput.h): written in place or replaced.
#include "tools/vexafs/disk/Destination.h"
#include "tools/vexafs/disk/Holes.h"
#include "tools/vexafs/disk/UserOutput.h"

namespace vexafs::os {

// Where holes are kept, runs of zero blocks are skipped, not written.
bool OutputFile::Write(const void* data, size_t count, std::string& error) {
  const char* bytes = static_cast<const char*>(data);
  while (m_keepHoles && count > 0) {
    const size_t zeros = ZeroBlocks(bytes, count);
    if (zeros > 0 && !SkipHole(zeros, error)) return false;
    const size_t written = DataBlocks(bytes + zeros, count - zeros);
    // Seeking past the end does not lengthen a file, so Close has to set the length when the last
    // thing handled was a hole.
    m_endsInHole = zeros > 0 && written == 0;
    // Only the skipped zeros are added here; WriteAll counts its own bytes.
    m_length += zeros;
    if (!WriteAll(bytes + zeros, written, error)) return false;
    bytes += zeros + written;
    count -= zeros + written;
  }
  // With holes kept, count is 0 by now and this does nothing.
  return WriteAll(bytes, count, error);
}

bool OutputFile::Create(const std::string& finalPath, std::string& error, Leftovers* leftovers) {
  UserOutput target;
  if (!OpenUserOutput(finalPath, target, error)) return false;
  if (target.handle != -1) {
    // Has to come before the fields are set: it closes an earlier handle and resets m_inPlace.
    Discard();
    m_handle = target.handle;
    m_final = finalPath;
    m_inPlace = true;
    return true;
  }
  std::string parent, name;
  SplitPath(target.path, parent, name);
  // Gathered before the new temporary file exists, which would otherwise be listed as a leftover
  // too.
  if (leftovers != nullptr) *leftovers = LeftoversOf(parent, name);
  DestinationFolder folder;
  return folder.Open(parent, false, error) && Create(folder, name, error);
}

bool OutputFile::IsStandardOutput() const { return m_inPlace && os::IsStandardOutput(m_handle); }

}  // namespace vexafs::os
