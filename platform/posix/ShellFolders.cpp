// SHGetMalloc, SHGetSpecialFolderLocation and SHGetPathFromIDListW. An item list is a block
// of the shell allocator holding the folder's Win32 path.
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include "platform/posix/ShellAllocator.h"
#include "platform/posix/Win32Shell.h"
#include "platform/posix/WorkingDirectory.h"

namespace {

bool IsFolder(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// HOME when it holds an absolute path, else the account's home folder.
std::string HomeFolder() {
  const char* home = std::getenv("HOME");
  if (home != nullptr && home[0] == '/') return home;
  const passwd* account = getpwuid(getuid());
  // With no account entry either, the result is empty; stat fails on an empty path, so
  // DocumentsFolder then returns false.
  return account != nullptr && account->pw_dir != nullptr ? account->pw_dir : "";
}

bool DocumentsFolder(std::u16string& folder) {
  std::string home = HomeFolder();
  while (home.size() > 1 && home.back() == '/') home.pop_back();
  if (!IsFolder(home)) return false;
  const std::string documents = home + "/Documents";
  // A home without a Documents folder stands in for it, so the path returned named an existing
  // folder when checked.
  folder = vexa::posix::PosixPathToWin32(IsFolder(documents) ? documents : home);
  return true;
}

}  // namespace

HRESULT WINAPI SHGetMalloc(LPMALLOC* allocator) {
  if (allocator == nullptr) return E_INVALIDARG;
  *allocator = &vexa::posix::ShellAllocator();
  return S_OK;
}

HRESULT WINAPI SHGetSpecialFolderLocation(HWND, int folder, PIDLIST_ABSOLUTE* list) {
  if (list == nullptr) return E_INVALIDARG;
  *list = nullptr;
  // The caller's pointer is already null here, so this and the later failures leave no stale list
  // behind.
  if (folder != CSIDL_PERSONAL) return E_INVALIDARG;
  std::u16string path;
  if (!DocumentsFolder(path)) return E_FAIL;
  // The terminator is stored too, because SHGetPathFromIDListW finds the length by scanning for
  // it: 7 characters take 16 bytes.
  const size_t bytes = (path.size() + 1) * sizeof(char16_t);
  // The block passes to the caller, who releases it with Free of the allocator from SHGetMalloc;
  // that also removes its registration.
  void* block = vexa::posix::ShellAllocator().Alloc(bytes);
  if (block == nullptr) return E_OUTOFMEMORY;
  std::memcpy(block, path.c_str(), bytes);
  *list = static_cast<PIDLIST_ABSOLUTE>(block);
  return S_OK;
}

BOOL WINAPI SHGetPathFromIDListW(PCIDLIST_ABSOLUTE list, LPWSTR path) {
  if (list == nullptr || path == nullptr) return FALSE;
  // Checked before the list is read: only the start address of a live block passes, and a pointer
  // into its middle is refused.
  if (!vexa::posix::ShellAllocator().DidAlloc(const_cast<ITEMIDLIST*>(list))) {
    path[0] = 0;
    return FALSE;
  }
  const auto* folder = reinterpret_cast<const WCHAR*>(list);
  size_t length = 0;
  while (folder[length] != 0) ++length;
  // MAX_PATH (260) counts the terminator, so 259 characters are the longest path copied.
  if (length >= MAX_PATH) {
    path[0] = 0;
    return FALSE;
  }
  std::memcpy(path, folder, (length + 1) * sizeof(WCHAR));
  return TRUE;
}
