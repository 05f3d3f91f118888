// GetTempPathW: the temporary-files folder from the environment.
#include <algorithm>
#include <string>
#include "platform/posix/EnvironmentFolders.h"
#include "platform/posix/Win32Files.h"
#include "platform/posix/Win32Volumes.h"
#include "platform/posix/WorkingDirectory.h"

namespace {

std::u16string TemporaryFolder() {
  std::u16string folder;
  for (const char* name : {"TMP", "TEMP", "TMPDIR"}) {
    if (vexa::posix::EnvironmentFolder(name, folder)) return folder;
  }
  return vexa::posix::PosixPathToWin32("/tmp");
}

// The absolute form, as Windows makes it (nothing on disk is looked at).
std::u16string FullPath(const std::u16string& folder) {
  std::u16string full(1040, u'\0');
  for (;;) {
    const DWORD length = GetFullPathNameW(folder.c_str(), static_cast<DWORD>(full.size()), &full[0], nullptr);
    if (length == 0) return folder;
    if (length < full.size()) {
      full.resize(length);
      return full;
    }
    full.assign(length, u'\0');
  }
}

}  // namespace

DWORD WINAPI GetTempPathW(DWORD bufferLength, LPWSTR buffer) {
  std::u16string folder = FullPath(TemporaryFolder());
  if (folder.empty() || folder.back() != u'\\') folder += u'\\';
  if (buffer == nullptr) bufferLength = 0;
  // The caller's buffer is cleared wherever the path does not reach: all of it when the path
  // does not fit, the rest after the terminator when it does; within the first 32,767
  // characters only (the longest path), beyond which it is left untouched.
  const DWORD cleared = std::min<DWORD>(bufferLength, 32767);
  if (folder.size() >= bufferLength) {
    std::fill(buffer, buffer + cleared, u'\0');
    return static_cast<DWORD>(folder.size() + 1);
  }
  folder.copy(buffer, folder.size());
  if (folder.size() < cleared) std::fill(buffer + folder.size(), buffer + cleared, u'\0');
  return static_cast<DWORD>(folder.size());
}
