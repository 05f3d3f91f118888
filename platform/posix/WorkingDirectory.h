#pragma once
// The process's working directory in Win32 form: "Z:\" followed by the POSIX components,
// each mapped to UTF-16.
#include <string>

namespace vexa::posix {

// False (errno set) when the working directory cannot be read, e.g. it was removed.
bool WorkingDirectoryWide(std::u16string& directory);

// A POSIX path ("/a/b") in Win32 form ("Z:\a\b").
std::u16string PosixPathToWin32(const std::string& posixPath);

}  // namespace vexa::posix
