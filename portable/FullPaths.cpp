// Absolute and short forms of a path, as the system computes them.
#include "portable/PathHelpers.h"

#include <vector>
#include "platform/Win32.h"

CBasicString GetFullPath(const wchar16* path) {
  if (path == nullptr || *path == 0) return CBasicString();
  std::vector<wchar16> buffer(kFullPathBufferChars + 1, 0);
  const DWORD length = GetFullPathNameW(path, kFullPathBufferChars, buffer.data(), nullptr);
  buffer[kFullPathBufferChars] = 0;
  // A result that would need the whole buffer or more is not trusted: keep the input.
  if (length < 1 || length >= static_cast<DWORD>(kFullPathBufferChars)) return CBasicString(path);
  return CompleteDriveRoot(StripTrailingSeparators(buffer.data()).GetString());
}

CBasicString GetShortPath(const wchar16* path) {
  if (path == nullptr) return CBasicString();
  DWORD offered = kShortPathFirstChars;
  for (;;) {
    std::vector<wchar16> buffer(offered + 1, 0);
    const DWORD needed = GetShortPathNameW(path, buffer.data(), offered);
    if (needed <= offered) return CBasicString(buffer.data());
    offered *= 2;
  }
}

CBasicString GetDefaultRoot() { return CBasicString(kDefaultRoot); }
