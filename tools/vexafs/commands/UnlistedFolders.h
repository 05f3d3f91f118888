#pragma once
// A folder the disk will not list (no read or no search permission) is shown by the plug-in
// as an empty folder, as a host expects; its entries are then missing from whatever the tool
// makes of the tree, so the tool asks the disk about each folder the plug-in shows empty and
// says so for the one the disk cannot list.

#include <optional>
#include <string>

namespace vexafs::commands {

// For the folder at path (relative to diskRoot; empty: the root) that the plug-in shows
// empty: "path: cannot list on disk (reason); shown empty" when the disk cannot list it or
// the system cannot list a folder of so long a path, nothing when it can.
std::optional<std::string> UnlistedFolder(const std::string& diskRoot, const std::string& path);

}  // namespace vexafs::commands
