// The working directory through Win32 (GetCurrentDirectoryW, SetCurrentDirectoryW) and the
// C runtime (_wgetcwd, _wchdir), and the runtime's _wrmdir.
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <cstring>

#include "platform/posix/FullPathBuilder.h"
#include "platform/posix/PosixPath.h"
#include "platform/posix/Win32Files.h"
#include "platform/posix/WorkingDirectory.h"

namespace vexa::posix {
namespace {

// errno as the Windows C runtime sets it for a Win32 error of a path operation (codes it
// has no entry for become EINVAL).
int CrtErrnoFor(DWORD error) {
  // ERROR_DIRECTORY has no case, so naming a file where a folder is needed ends as EINVAL.
  switch (error) {
    case ERROR_FILE_NOT_FOUND: case ERROR_PATH_NOT_FOUND: case ERROR_INVALID_DRIVE:
    case ERROR_FILENAME_EXCED_RANGE:
      return ENOENT;
    case ERROR_ACCESS_DENIED: case ERROR_SHARING_VIOLATION: case ERROR_LOCK_VIOLATION:
      return EACCES;
    case ERROR_DIR_NOT_EMPTY: return ENOTEMPTY;
    case ERROR_NOT_ENOUGH_MEMORY: return ENOMEM;
    default: return EINVAL;
  }
}

// Sets both error channels, so callers may consult either, and returns the -1 that the runtime
// functions pass on.
int CrtFail(DWORD error) {
  SetLastError(error);
  errno = CrtErrnoFor(error);
  return -1;
}

}  // namespace
}  // namespace vexa::posix

using namespace vexa::posix;

DWORD WINAPI GetCurrentDirectoryW(DWORD bufferLength, LPWSTR buffer) {
  std::u16string directory;
  if (!WorkingDirectoryWide(directory)) {
    SetLastError(ErrnoToWin32(errno));
    return 0;
  }
  // The two results differ by the NUL: for "Z:\a" a buffer of 4 returns 5, the size needed, while
  // a buffer of 5 is filled and returns 4.
  if (buffer == nullptr || bufferLength <= directory.size()) return static_cast<DWORD>(directory.size() + 1);
  std::memcpy(buffer, directory.c_str(), (directory.size() + 1) * sizeof(WCHAR));
  return static_cast<DWORD>(directory.size());
}

BOOL WINAPI SetCurrentDirectoryW(LPCWSTR pathName) {
  std::string path;
  if (const DWORD error = ResolvePath(pathName, path); error != ERROR_SUCCESS) {
    SetLastError(error);
    return FALSE;
  }
  struct stat info;
  // stat follows symbolic links, so a link to a folder is accepted.
  if (stat(path.c_str(), &info) != 0) {
    SetLastError(ErrnoToWin32(errno));
    return FALSE;
  }
  if (!S_ISDIR(info.st_mode)) {
    SetLastError(HasTrailingSeparator(pathName) ? ERROR_INVALID_NAME : ERROR_DIRECTORY);
    return FALSE;
  }
  // The text has to be built before chdir, because a relative pathName refers to the directory
  // being left.
  std::u16string current, text;
  if (!WorkingDirectoryWide(current)) current = u"Z:\\";
  BuildFullPath(pathName, current, text);
  if (chdir(path.c_str()) != 0) {
    SetLastError(ErrnoToWin32(errno));
    return FALSE;
  }
  // "Z:\a\" loses its last separator, but "Z:\", at three characters, keeps the one that makes it
  // a root.
  if (text.size() > 3 && text.back() == u'\\') text.pop_back();
  char resolved[PATH_MAX];
  // Keyed by what getcwd reports, with links resolved, because WorkingDirectoryWide compares
  // against that. If it fails, the change still stands and the old record simply no longer
  // matches.
  if (getcwd(resolved, sizeof resolved) != nullptr) RememberWorkingDirectory(resolved, text);
  return TRUE;
}

// With a null buffer the result comes from malloc and the caller releases it with free. On failure
// errno tells why: getcwd's own code, ENOMEM, or ERANGE for a buffer too small for text and NUL.
WCHAR* _wgetcwd(WCHAR* buffer, int maxLength) {
  std::u16string directory;
  if (!WorkingDirectoryWide(directory)) return nullptr;
  const size_t needed = directory.size() + 1;
  if (buffer == nullptr) {
    // The runtime allocates at least maxLength characters, more when the path needs them.
    const size_t count = maxLength > 0 && static_cast<size_t>(maxLength) > needed ? maxLength : needed;
    buffer = static_cast<WCHAR*>(std::malloc(count * sizeof(WCHAR)));
    if (buffer == nullptr) {
      errno = ENOMEM;
      return nullptr;
    }
  } else if (maxLength <= 0 || static_cast<size_t>(maxLength) < needed) {
    errno = ERANGE;
    return nullptr;
  }
  std::memcpy(buffer, directory.c_str(), needed * sizeof(WCHAR));
  return buffer;
}

int _wchdir(const WCHAR* path) {
  if (path == nullptr) return CrtFail(ERROR_INVALID_PARAMETER);
  if (SetCurrentDirectoryW(path)) return 0;
  return CrtFail(GetLastError());
}

int _wrmdir(const WCHAR* path) {
  if (path == nullptr) return CrtFail(ERROR_INVALID_PARAMETER);
  std::string posix;
  if (const DWORD error = ResolvePath(path, posix); error != ERROR_SUCCESS) return CrtFail(error);
  struct stat info;
  // lstat looks at the link itself, so a symbolic link to a folder is refused as not being a
  // directory.
  if (lstat(posix.c_str(), &info) != 0) return CrtFail(ErrnoToWin32(errno));
  if (!S_ISDIR(info.st_mode)) return CrtFail(ERROR_DIRECTORY);
  // POSIX lets rmdir report a folder that still has entries as either EEXIST or ENOTEMPTY; merging
  // them first gives callers one error.
  if (rmdir(posix.c_str()) != 0) return CrtFail(ErrnoToWin32(errno == EEXIST ? ENOTEMPTY : errno));
  return 0;
}
