// Absolute and short forms of a path, as the system computes them.
#include "portable/PathHelpers.h"

#include <vector>
#include "platform/Win32.h"

CBasicString GetFullPath(const wchar16* path) {
  if (path == nullptr || *path == 0) return CBasicString();
  if (IsVerbatimPath(path)) return CBasicString(path);
  std::vector<wchar16> buffer(kFullPathBufferChars + 1, 0);
  const DWORD length = GetFullPathNameW(path, kFullPathBufferChars, buffer.data(), nullptr);
  buffer[kFullPathBufferChars] = 0;
  // A result that would need the whole buffer or more is not trusted: keep the input.
  if (length < 1 || length >= static_cast<DWORD>(kFullPathBufferChars)) return CBasicString(path);
  return CompleteDriveRoot(StripTrailingSeparators(buffer.data()).GetString());
}

CBasicString GetAbsolutePath(const wchar16* path) {
  if (path == nullptr || *path == 0) return CBasicString();
  DWORD offered = kFullPathBufferChars;
  for (;;) {
    std::vector<wchar16> buffer(offered + 1, 0);
    const DWORD length = GetFullPathNameW(path, offered, buffer.data(), nullptr);
    if (length == 0) return CBasicString();
    if (length < offered) {
      const CBasicString stripped = StripTrailingSeparators(buffer.data());
      // "C:\" and "\\?\C:\" keep the separator that makes them the root.
      const int32_t count = stripped.GetCharCount();
      if (count >= 2 && stripped.GetString()[count - 1] == W16(':'))
        return Concat(stripped.GetString(), CBasicString(W16("\\")));
      return stripped;
    }
    offered = length + 1;
  }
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
