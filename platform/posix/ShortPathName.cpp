// GetShortPathNameW on volumes without short names: the path as given, once it exists.
#include "platform/posix/Win32Files.h"
#include "platform/posix/Win32Volumes.h"

DWORD WINAPI GetShortPathNameW(LPCWSTR longPath, LPWSTR shortPath, DWORD bufferLength) {
  if (longPath == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  if (longPath[0] == 0) {
    SetLastError(ERROR_BAD_PATHNAME);
    return 0;
  }
  if (GetFileAttributesW(longPath) == INVALID_FILE_ATTRIBUTES) {
    const DWORD error = GetLastError();
    // Whatever part of the path is missing, the file is reported as not found.
    SetLastError(error == ERROR_PATH_NOT_FOUND ? static_cast<DWORD>(ERROR_FILE_NOT_FOUND) : error);
    return 0;
  }
  DWORD length = 0;
  while (longPath[length] != 0) ++length;
  if (shortPath == nullptr || bufferLength <= length) return length + 1;
  for (DWORD i = 0; i <= length; ++i) shortPath[i] = longPath[i];
  return length;
}
