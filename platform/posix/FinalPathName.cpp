// GetFinalPathNameByHandleW: the path the system resolves a handle to, links followed, read
// from the descriptor itself (/proc/self/fd), written as a verbatim path on drive Z:.
#include <unistd.h>

#include <cerrno>

#include <string>

#include "platform/posix/FileObject.h"
#include "platform/posix/PosixPath.h"
#include "platform/posix/Win32Files.h"

using namespace vexa::posix;

DWORD WINAPI GetFinalPathNameByHandleW(HANDLE file, LPWSTR filePath, DWORD filePathSize, DWORD flags) {
  const auto object = FileObjectFor(file);
  if (object == nullptr) return 0;
  if ((flags & ~DWORD{FILE_NAME_OPENED}) != VOLUME_NAME_DOS) {  // the layer has DOS names only
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  const std::string link = "/proc/self/fd/" + std::to_string(object->fd);
  std::string posix(4096, '\0');
  for (;;) {
    const ssize_t length = readlink(link.c_str(), &posix[0], posix.size());
    if (length < 0) {
      SetLastError(ErrnoToWin32(errno));
      return 0;
    }
    if (static_cast<size_t>(length) < posix.size()) {
      posix.resize(static_cast<size_t>(length));
      break;
    }
    posix.resize(posix.size() * 2);
  }
  if (posix.empty() || posix[0] != '/') {  // not a path of the file system (deleted, anonymous)
    SetLastError(ERROR_PATH_NOT_FOUND);
    return 0;
  }
  std::u16string path = u"\\\\?\\Z:";
  size_t at = 1;
  do {
    const size_t end = posix.find('/', at);
    const std::string_view name(posix.data() + at, (end == std::string::npos ? posix.size() : end) - at);
    path += u'\\';
    AppendPosixNameAsWide(name, path);
    at = end == std::string::npos ? posix.size() : end + 1;
  } while (at < posix.size());
  // As Windows: the length without the NUL when it fits, else the size it needs with the NUL.
  if (path.size() + 1 > filePathSize || filePath == nullptr) return static_cast<DWORD>(path.size() + 1);
  path.copy(filePath, path.size());
  filePath[path.size()] = 0;
  SetLastError(ERROR_SUCCESS);
  return static_cast<DWORD>(path.size());
}
