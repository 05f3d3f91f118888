#pragma once
// Resolution of the paths that volume queries take.
#include <string>
#include "platform/posix/Win32Types.h"

namespace vexa::posix {

// An existing folder (null: the root of the current drive) as a POSIX path. Errors as Windows
// gives them: ERROR_PATH_NOT_FOUND for an empty path or another drive, ERROR_FILE_NOT_FOUND
// for a missing folder, ERROR_DIRECTORY for a file.
DWORD ResolveFolder(LPCWSTR path, std::string& posixPath);

// True when the folder is the root of a mounted file system ("/" included).
bool IsMountRoot(const std::string& posixFolder);

}  // namespace vexa::posix
