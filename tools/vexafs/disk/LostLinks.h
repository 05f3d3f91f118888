#pragma once
// Links on disk that the host never sees: natively, one that leads nowhere and one that leads
// only to links in a loop are not listed by the plug-in (as Windows' directory search does
// not list them). In the Windows build the system's own search and the plug-in's agree, and
// there is nothing the plug-in leaves out: none is found. posix/LostLinks.cpp and
// windows/LostLinks.cpp.

#include <functional>
#include <string>

namespace vexafs::os {

// Calls visit with the name of each such link in the folder at path, and whether it is in a
// loop of links; a folder that cannot be listed has none (its listing reports it).
void ForEachLostLink(const std::string& path, const std::function<void(const std::string& name, bool loop)>& visit);

}  // namespace vexafs::os
