// The process's working directory through the C runtime.
#include "portable/PathHelpers.h"

#include <cerrno>
#include "platform/Win32.h"

bool SetWorkingDirectory(const wchar16* path) { return path != nullptr && _wchdir(path) == 0; }

bool GetWorkingDirectory(int32_t size, wchar16* buffer) {
  // A null buffer would make the C runtime allocate one that nobody releases.
  if (buffer == nullptr || size <= 0) return false;
  return _wgetcwd(buffer, size) != nullptr;
}

bool GetWorkingDirectory(CBasicString& out) {
  int32_t size = 0;
  bool found = false;
  do {
    size += kWorkingDirectoryStepChars;
    errno = 0;
    found = _wgetcwd(out.GetWriteBuffer(size), size) != nullptr;
  } while (!found && errno == ERANGE);
  out.UpdateLength();
  return found;
}
