#pragma once
// The temporary files being written (full paths), so that an interruption that ends the
// process can remove them.

#include <string>

namespace vexafs::os {

void RememberTemporary(const std::string& path);
void ForgetTemporary(const std::string& path);
// Removes every temporary file still remembered; false when there was none.
bool RemoveTemporaries();

}  // namespace vexafs::os
