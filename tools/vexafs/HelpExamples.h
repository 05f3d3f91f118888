#pragma once
// The example that ends each command's help, in the form its build's users type: POSIX paths
// and tools natively, Windows paths, cmd and PowerShell in the Windows build.
#include <string>

namespace vexafs {

// The lines "Example:" and the command's example, for a command by name; empty for none.
std::string HelpExample(const std::string& command);

// How a user checks a manifest of validate --sha256 with this build's tools.
const char* ManifestCheckHint();

}  // namespace vexafs
