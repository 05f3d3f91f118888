#pragma once
// What the subcommands share: error messages and opening a folder through the plug-in.

#include <string>
#include "tools/vexafs/commands/Commands.h"
#include "tools/vexafs/host/HostSession.h"
#include "tools/vexafs/host/PluginTree.h"

namespace vexa::host {

// "vexafs: message" on standard error.
void PrintError(const std::string& message);

// Loads the plug-in and mounts folder; prints the reason and returns false on failure.
bool OpenFolder(const CommonOptions& options, const std::string& folder, HostSession& session);

// OpenFolder, then the entry at path below the root (empty: the root) into target; prints
// the reason and returns false on failure.
bool OpenEntry(const CommonOptions& options, const std::string& folder, const std::string& path,
               HostSession& session, FoundEntry& target);

}  // namespace vexa::host
