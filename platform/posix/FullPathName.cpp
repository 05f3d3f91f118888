// GetFullPathNameW: the pure string function, never touching the disk.
#include <cstring>

#include "platform/posix/FullPathBuilder.h"
#include "platform/posix/Win32Files.h"
#include "platform/posix/WorkingDirectory.h"

using namespace vexa::posix;

DWORD WINAPI GetFullPathNameW(LPCWSTR fileName, DWORD bufferLength, LPWSTR buffer,
                              LPWSTR* filePart) {
  if (fileName == nullptr) return 0;  // the last error is left alone, as for an empty name
  std::u16string full;
  if (!BuildFullPath(fileName, CurrentDirectoryFor(fileName), full)) return 0;  // an empty name, as the real API has it
  if (buffer == nullptr || bufferLength <= full.size()) return static_cast<DWORD>(full.size() + 1);
  std::memcpy(buffer, full.c_str(), (full.size() + 1) * sizeof(WCHAR));
  if (filePart != nullptr) {
    const size_t last = full.rfind(u'\\');
    *filePart = last == std::u16string::npos || last + 1 == full.size() ? nullptr : buffer + last + 1;
  }
  return static_cast<DWORD>(full.size());
}
