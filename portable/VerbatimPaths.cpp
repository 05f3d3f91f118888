// Verbatim paths: the form of an absolute path that the system takes as written, so that a
// name with trailing dots or spaces, or a device name, names that entry itself, at any length.
#include "portable/PathHelpers.h"

namespace {

bool StartsWith(const wchar16* text, const wchar16* prefix) {
  while (*prefix != 0) {
    if (*text++ != *prefix++) return false;
  }
  return true;
}

}  // namespace

bool IsVerbatimPath(const wchar16* path) {
  return path != nullptr && StartsWith(path, W16("\\\\?\\"));
}

CBasicString GetVerbatimPath(const wchar16* absolutePath) {
  if (absolutePath == nullptr) return CBasicString();
  if (IsDriveLetter(absolutePath) && absolutePath[0] != 0 && IsDriveColon(absolutePath + 1) &&
      absolutePath[2] == W16('\\'))
    return Concat(W16("\\\\?\\"), CBasicString(absolutePath));
  const bool unc = absolutePath[0] == W16('\\') && absolutePath[1] == W16('\\') &&
                   absolutePath[2] != 0 && absolutePath[2] != W16('?') &&
                   absolutePath[2] != W16('.') && absolutePath[2] != W16('\\');
  if (unc) return Concat(W16("\\\\?\\UNC\\"), CBasicString(absolutePath + 2));
  return CBasicString(absolutePath);
}
