#pragma once
// A folder the disk will not list (no read or no search permission) is shown by the plug-in
// as an empty folder, as a host expects; its entries are then missing from whatever the tool
// makes of the tree, so the tool asks the disk about each folder the plug-in shows empty and
// says so for the one the disk cannot list, and for the one the disk lists entries in although
// the plug-in showed none (the system could not serve the plug-in's listing: too many open
// files, no memory, a failed step), unless it leads back up the tree.

#include <optional>
#include <string>

namespace vexafs::commands {

// For the folder at path (relative to diskRoot; empty: the root) that the plug-in shows
// empty: "path: cannot list on disk (reason); shown empty" when the disk cannot list it or
// the system cannot list a folder of so long a path; "path: the plug-in could not list it
// (...); shown empty" when the disk lists entries in it and it is no link back up; nothing
// when it is empty on disk too.
std::optional<std::string> UnlistedFolder(const std::string& diskRoot, const std::string& path);

}  // namespace vexafs::commands
