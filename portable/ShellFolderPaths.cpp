// Shell special folders and the folders that PortableFolderKind names.
#include "portable/PathHelpers.h"

#include "platform/Win32.h"

bool GetSpecialFolderPath(CBasicString& out, int32_t csidl) {
  IMalloc* allocator = nullptr;
  // Without the shell's allocator an item list could not be released: ask nothing.
  if (FAILED(SHGetMalloc(&allocator)) || allocator == nullptr) return false;
  bool found = false;
  LPITEMIDLIST items = nullptr;
  if (SUCCEEDED(SHGetSpecialFolderLocation(nullptr, csidl, &items)) && items != nullptr) {
    wchar16 path[kSpecialFolderBufferChars] = {};
    if (SHGetPathFromIDListW(items, path)) {
      out.Assign(path);
      found = true;
    }
  }
  if (items != nullptr) allocator->Free(items);
  allocator->Release();
  return found;
}

bool GetSystemFolderPath(int32_t kind, CBasicString& out) {
  switch (kind) {
    case PORTABLE_FOLDER_DOCUMENTS:
      return GetSpecialFolderPath(out, CSIDL_PERSONAL);
    case PORTABLE_FOLDER_TEMP:
      return GetTempDirectory(out);
    case PORTABLE_FOLDER_ROOT:
      out.Assign(W16("\\"));
      return true;
    default:
      return false;
  }
}
