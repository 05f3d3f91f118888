#pragma once
// Folders named by environment variables, as Win32 path text. A native environment holds
// POSIX paths ("/var/tmp"), which read as their Z: form; any other value is taken as a Win32
// path as written.
#include <string>

namespace vexa::posix {

// False when the variable is unset or empty.
bool EnvironmentFolder(const char* name, std::u16string& folder);

}  // namespace vexa::posix
