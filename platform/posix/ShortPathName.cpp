// GetShortPathNameW on volumes without short names: every component of an existing path as
// the disk names it (the long name, in the disk's case), separators and drive as given.
#include <string>
#include "platform/posix/FullPathBuilder.h"
#include "platform/posix/Win32Files.h"
#include "platform/posix/Win32Volumes.h"

namespace {

using vexa::posix::IsPathSeparator;

std::u16string NamesAsOnDisk(const WCHAR* path) {
  std::u16string out;
  size_t i = 0;
  if (path[0] != 0 && path[1] == u':') {
    out.assign(path, 2);
    i = 2;
  }
  while (path[i] != 0) {
    if (IsPathSeparator(path[i])) {
      out += path[i++];
      continue;
    }
    const size_t start = i;
    while (path[i] != 0 && !IsPathSeparator(path[i])) ++i;
    const std::u16string component(path + start, i - start);
    WIN32_FIND_DATAW found;
    const HANDLE search = component == u"." || component == u".." ? INVALID_HANDLE_VALUE
                                                                   : FindFirstFileW((out + component).c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) {
      out += component;
    } else {
      out += found.cFileName;
      FindClose(search);
    }
  }
  return out;
}

}  // namespace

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
  const std::u16string result = NamesAsOnDisk(longPath);
  if (shortPath == nullptr || bufferLength <= result.size()) return static_cast<DWORD>(result.size() + 1);
  result.copy(shortPath, result.size());
  shortPath[result.size()] = 0;
  return static_cast<DWORD>(result.size());
}
