#pragma once
// What the subcommands share: error messages and opening a folder through the plug-in.

#include <string>
#include "tools/vexafs/commands/Commands.h"
#include "tools/vexafs/host/HostSession.h"
#include "tools/vexafs/host/PluginTree.h"

namespace vexafs::commands {

constexpr int kUsageStatus = 2;

// "vexafs: message" on standard error.
void PrintError(const std::string& message);

// Loads the plug-in and mounts folder; prints the reason and returns false on failure.
bool OpenFolder(const CommonOptions& options, const std::string& folder, host::HostSession& session);

// OpenFolder, then the entry at path below the root (empty: the root) into target; prints
// the reason and returns false on failure.
bool OpenEntry(const CommonOptions& options, const std::string& folder, const std::string& path,
               host::HostSession& session, host::FoundEntry& target);

// Standard output written out at the end of a command: when anything written to it was lost
// (a full disk, a closed descriptor), "write error: <reason>" once and status 1 (an
// interrupted or usage status stays); status otherwise.
int FinishStandardOutput(int status);

// Refuses a regular file the command would write (a manifest, an image) inside the folder it
// reads (what: "the manifest"): prints which lies inside which and returns true. A device or
// FIFO there is written in place and changes no file of the folder.
bool RefuseOutputInside(const std::string& output, const std::string& folder, const char* what);

}  // namespace vexafs::commands
