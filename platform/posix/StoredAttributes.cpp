#include "platform/posix/StoredAttributes.h"

#include <sys/stat.h>
#include <sys/xattr.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <vector>

#include "platform/posix/PosixPath.h"

namespace vexa::posix {
namespace {

// Our own name; the value is the kept bits as text ("0x6"), readable with getfattr.
constexpr char kAttributeName[] = "user.vexa.attributes";
// Present on a folder in which entries may carry kAttributeName.
constexpr char kFolderMarkName[] = "user.vexa.marked-entries";

bool KeepsNoAttributes(int error) { return error == ENOTSUP || error == ENOSYS; }

// Runs change, which alters extended attributes of path. POSIX asks write permission for that,
// which a read-only entry lacks even for its owner: it is lent for the change.
template <class Change>
int WithWritePermission(const char* path, Change change) {
  struct stat info;
  if (stat(path, &info) != 0) return -1;
  const mode_t mode = info.st_mode & 07777;
  const bool lend = (mode & S_IWUSR) == 0 && chmod(path, mode | S_IWUSR) == 0;
  const int result = change();
  const int error = errno;
  if (lend) chmod(path, mode);
  errno = error;
  return result;
}

// Marks the folder that holds path (the folder named before its last component).
int MarkFolderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  const std::string folder = slash == 0 ? std::string("/") : path.substr(0, slash);
  if (FolderMayHoldStoredAttributes(folder.c_str())) return 0;
  return WithWritePermission(folder.c_str(), [&] {
    return setxattr(folder.c_str(), kFolderMarkName, "1", 1, 0);
  });
}

// Marks the folder of path and, when path passes through links, the folder of what it names:
// listings of both report the bits.
int MarkHoldingFolders(const std::string& path) {
  if (MarkFolderOf(path) != 0) return -1;
  char* real = realpath(path.c_str(), nullptr);
  if (real == nullptr) return -1;
  const std::string target = real;
  std::free(real);
  return target == path ? 0 : MarkFolderOf(target);
}

}  // namespace

bool FolderMayHoldStoredAttributes(const char* path) {
  char mark;
  return getxattr(path, kFolderMarkName, &mark, sizeof mark) >= 0 || errno == ERANGE;
}

bool FolderMayHoldStoredAttributes(int fd, uint64_t mount) {
  // Mounts without user extended attributes, by unique id (never reused while the system runs).
  static std::mutex lock;
  static std::vector<uint64_t> bareMounts;
  const auto known = [&] { return std::find(bareMounts.begin(), bareMounts.end(), mount) != bareMounts.end(); };
  if (mount != 0) {
    const std::lock_guard<std::mutex> guard(lock);
    if (known()) return false;
  }
  char mark;
  if (fgetxattr(fd, kFolderMarkName, &mark, sizeof mark) >= 0 || errno == ERANGE) return true;
  if (mount != 0 && KeepsNoAttributes(errno)) {
    const std::lock_guard<std::mutex> guard(lock);
    if (!known()) bareMounts.push_back(mount);
  }
  return false;
}

DWORD ReadStoredAttributes(const char* path) {
  char text[16];
  const ssize_t length = getxattr(path, kAttributeName, text, sizeof text - 1);
  if (length <= 0) return 0;
  text[length] = 0;
  char* end = nullptr;
  const unsigned long bits = std::strtoul(text, &end, 16);
  if (*end != 0) return 0;  // not written by us: ignored
  return static_cast<DWORD>(bits) & kStoredAttributeMask;
}

FolderAttributes ReadFolderAttributes(const char* path) {
  char names[256];
  const ssize_t length = listxattr(path, names, sizeof names);
  if (length < 0 && errno != ERANGE) return {};  // none can be read
  // Too many names for the list: both are asked for.
  bool stored = length < 0, marked = length < 0;
  for (ssize_t at = 0; at < length; at += static_cast<ssize_t>(std::strlen(names + at)) + 1) {
    stored = stored || std::strcmp(names + at, kAttributeName) == 0;
    marked = marked || std::strcmp(names + at, kFolderMarkName) == 0;
  }
  return {stored ? ReadStoredAttributes(path) : 0, marked && FolderMayHoldStoredAttributes(path)};
}

DWORD WriteStoredAttributes(const std::string& path, unsigned mode, DWORD attributes,
                            DWORD implied) {
  const DWORD kept = attributes & kStoredAttributeMask & ~implied;
  // POSIX keeps user extended attributes on files and folders only.
  if (!S_ISREG(mode) && !S_ISDIR(mode)) return kept == 0 ? ERROR_SUCCESS : ERROR_NOT_SUPPORTED;
  if (kept == 0) {
    char text[16];
    if (getxattr(path.c_str(), kAttributeName, text, sizeof text) < 0 && errno != ERANGE)
      return ERROR_SUCCESS;  // nothing kept, or nowhere to keep it
    if (WithWritePermission(path.c_str(), [&] {
          return removexattr(path.c_str(), kAttributeName);
        }) == 0 || errno == ENODATA)
      return ERROR_SUCCESS;
    return ErrnoToWin32(errno);
  }
  char text[16];
  const int length = std::snprintf(text, sizeof text, "0x%x", static_cast<unsigned>(kept));
  if (MarkHoldingFolders(path) == 0 && WithWritePermission(path.c_str(), [&] {
        return setxattr(path.c_str(), kAttributeName, text, static_cast<size_t>(length), 0);
      }) == 0)
    return ERROR_SUCCESS;
  return KeepsNoAttributes(errno) ? ERROR_NOT_SUPPORTED : ErrnoToWin32(errno);
}

}  // namespace vexa::posix
