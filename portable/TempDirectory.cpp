// The temporary-files folder and names for temporary files.
#include "portable/PathHelpers.h"

#include <cstdlib>
#include <vector>
#include "platform/Win32.h"

bool GetTempDirectory(CBasicString& out) {
  DWORD size = kTempPathBufferChars;
  for (;;) {
    std::vector<wchar16> buffer(size);
    const DWORD length = GetTempPathW(size - 1, buffer.data());
    buffer[size - 1] = 0;
    if (length == 0) return false;
    if (length < size) {
      out.Assign(buffer.data());
      return true;
    }
    size *= 2;
  }
}

CBasicString GetTempDirectoryWithSeparator() {
  // A folder too long for the first buffer is still the folder: never an empty result.
  CBasicString folder;
  if (!GetTempDirectory(folder) || folder.GetCharCount() == 0) folder.Assign(kDefaultRoot);
  if (folder.GetString()[folder.GetCharCount() - 1] != W16('\\')) folder.AppendChar(W16('\\'));
  return folder;
}

CBasicString MakeTempName(const wchar16* folder, const wchar16* prefix) {
  wchar16* name = _wtempnam(folder, prefix);
  if (name == nullptr) return CBasicString();
  CBasicString result(name);
  free(name);
  return result;
}
