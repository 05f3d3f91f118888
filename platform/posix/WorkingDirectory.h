#pragma once
// The process's working directory in Win32 form: "Z:\" followed by the POSIX components,
// each mapped to UTF-16.
#include <string>
#include <string_view>

namespace vexa::posix {

// False (errno set) when the working directory cannot be read, e.g. it was removed. While the
// working directory is the one last set through RememberWorkingDirectory, it reads as the
// text given there: Windows keeps the spelling a program chose, case included.
bool WorkingDirectoryWide(std::u16string& directory);

// The directory against which BuildFullPath makes path absolute: the working directory, or
// "Z:\" when it cannot be read. A path that is absolute already ("X:\...", "\\server\...",
// "\\?\...") needs none, and gets an empty text without the working directory being read.
std::u16string CurrentDirectoryFor(std::u16string_view path);

// Records the text (absolute, without a trailing separator) under which posixPath, the new
// working directory, was set.
void RememberWorkingDirectory(const std::string& posixPath, const std::u16string& text);

// A POSIX path ("/a/b") in Win32 form ("Z:\a\b").
std::u16string PosixPathToWin32(const std::string& posixPath);

}  // namespace vexa::posix
