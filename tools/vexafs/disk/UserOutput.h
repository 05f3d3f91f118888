#pragma once
// An output file the user names (an image, a manifest), treated as cp and tar treat theirs: a
// link there is followed to what it leads to; an existing entry that is not a regular file (a
// device, a FIFO, a terminal or console) is opened and written in place, and so is the file
// our standard output or error writes to (through that stream, after what it holds); any other
// regular file, or nothing, is to be replaced as a whole through a temporary file beside it. An existing entry
// the user may not write is refused with the system's reason. posix/UserOutput.cpp and
// windows/UserOutput.cpp.

#include <cstdint>
#include <string>

namespace vexafs::os {

struct UserOutput {
  std::string path;      // where the output goes, links followed
  intptr_t handle = -1;  // written in place: open for writing, owned by the caller
};

// Opening a FIFO waits for its reader, as cp does.
bool OpenUserOutput(const std::string& given, UserOutput& output, std::string& error);

// Whether handle (written in place) is the very file standard output writes to (a manifest
// sent to /dev/stdout): the command's own lines then go to standard error instead.
bool IsStandardOutput(intptr_t handle);

// The folder that holds path ("." for a bare name) and path's name in it.
void SplitPath(const std::string& path, std::string& folder, std::string& name);

}  // namespace vexafs::os
