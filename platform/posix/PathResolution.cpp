// Win32 path -> the POSIX path it names, with Windows' case-insensitive lookup.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <vector>

#include "conversions/CaseFolding.h"
#include "platform/posix/FileSystemProfile.h"
#include "platform/posix/EntryInfo.h"
#include "platform/posix/FullPathBuilder.h"
#include "platform/posix/PathAnchors.h"
#include "platform/posix/PosixPath.h"
#include "platform/posix/WorkingDirectory.h"

namespace vexa::posix {

using conversions::EqualIgnoringCase;
namespace {

// The most characters a Win32 path may hold, in its long form ("\\?\...").
constexpr size_t kLongestWin32Path = 32767;

bool Exists(const std::string& path) {
  struct stat info;
  return fstatat(AT_FDCWD, path.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0;
}

bool IsFolder(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// Finds the entry of folder whose UTF-16 name equals wanted ignoring case.
bool FindIgnoringCase(const std::string& folder, std::u16string_view wanted, std::string& found) {
  DIR* dir = opendir(folder.empty() ? "/" : folder.c_str());
  if (dir == nullptr) return false;
  bool match = false;
  while (const dirent* entry = readdir(dir)) {
    if (EqualIgnoringCase(PosixNameToWide(entry->d_name), wanted)) {
      found = entry->d_name;
      match = true;
      break;
    }
  }
  closedir(dir);
  return match;
}

// A verbatim path ("\\?\" and what follows) is taken as it is written: its separators are
// single backslashes (a trailing one allowed) and no component is "." or "..".
bool IsWellFormedVerbatim(std::u16string_view rest) {
  size_t start = 0;
  while (start < rest.size()) {
    size_t end = rest.find(u'\\', start);
    if (end == std::u16string_view::npos) end = rest.size();
    const std::u16string_view component = rest.substr(start, end - start);
    if (component.empty() || component == u"." || component == u".." ||
        component.find(u'/') != std::u16string_view::npos)
      return false;
    start = end + 1;
  }
  return true;
}

// Splits the part after "Z:\" into UTF-16 components.
std::vector<std::u16string_view> SplitComponents(std::u16string_view rest) {
  std::vector<std::u16string_view> components;
  size_t i = 0;
  while (i < rest.size()) {
    const size_t start = i;
    while (i < rest.size() && rest[i] != u'\\') ++i;
    if (i > start) components.push_back(rest.substr(start, i - start));
    ++i;
  }
  return components;
}

// The error of a folder on the way that cannot be opened as an anchor.
DWORD FolderError() {
  return errno == ENOENT || errno == ENOTDIR ? ERROR_PATH_NOT_FOUND : ErrnoToWin32(errno);
}

DWORD Resolved(const PiecewisePath& path, std::string& posixPath) {
  path.Publish();
  posixPath = path.Path();
  return ERROR_SUCCESS;
}

// The path's components as written, checked and converted to POSIX names: where every
// resolution starts. components views full.
struct WrittenPath {
  std::u16string full;
  std::vector<std::u16string_view> components;
  std::vector<std::string> names;
};

DWORD ParseWrittenPath(const WCHAR* path, WrittenPath& written) {
  if (path == nullptr || path[0] == 0) return ERROR_PATH_NOT_FOUND;
  BuildFullPath(path, CurrentDirectoryFor(path), written.full);
  std::u16string_view view(written.full);
  const bool verbatim = view.substr(0, 4) == u"\\\\?\\";
  if (verbatim) view.remove_prefix(4);
  if (view.substr(0, 4) == u"\\\\.\\") return ERROR_FILE_NOT_FOUND;  // no devices in this namespace here
  if (view.size() < 3 || (view[0] != u'Z' && view[0] != u'z') || view[1] != u':' ||
      !IsPathSeparator(view[2]))
    return ERROR_PATH_NOT_FOUND;
  if (verbatim && (view[2] != u'\\' || !IsWellFormedVerbatim(view.substr(3))))
    return ERROR_INVALID_NAME;

  // Windows' limit on a path, the long form's; a longer one is refused as Windows refuses it.
  if (written.full.size() >= kLongestWin32Path) return ERROR_FILENAME_EXCED_RANGE;
  written.components = SplitComponents(view.substr(3));
  for (std::u16string_view component : written.components) {
    std::string bytes;
    if (!WideNameToPosix(component, bytes)) return ERROR_INVALID_NAME;
    if (bytes.size() > NAME_MAX) return ERROR_FILENAME_EXCED_RANGE;
    written.names.push_back(std::move(bytes));
  }
  return ERROR_SUCCESS;
}

}  // namespace

DWORD ResolvePath(const WCHAR* path, std::string& posixPath) {
  return ResolvePath(path, posixPath, nullptr);
}

DWORD ResolvePathAsWritten(const WCHAR* path, std::string& posixPath) {
  posixPath.clear();
  WrittenPath written;
  if (const DWORD error = ParseWrittenPath(path, written); error != ERROR_SUCCESS) return error;
  PiecewisePath whole;
  for (const std::string& name : written.names)
    if (!whole.Append(name)) return FolderError();
  if (written.names.empty()) {
    posixPath = "/";
    return ERROR_SUCCESS;
  }
  return Resolved(whole, posixPath);
}

DWORD ResolvePath(const WCHAR* path, std::string& posixPath, struct statx* followed) {
  if (followed != nullptr) followed->stx_mask = 0;
  posixPath.clear();
  WrittenPath written;
  if (const DWORD error = ParseWrittenPath(path, written); error != ERROR_SUCCESS) return error;
  const auto& components = written.components;
  const auto& names = written.names;
  if (names.empty()) {
    posixPath = "/";
    if (followed != nullptr && statx(AT_FDCWD, "/", AT_STATX_DONT_SYNC, kEntryStatxMask, followed) != 0)
      followed->stx_mask = 0;
    return ERROR_SUCCESS;
  }
  PiecewisePath whole;
  bool built = true;
  for (size_t k = 0; k < names.size() && built; ++k) built = whole.Append(names[k]);
  if (built) {
    // The statx that finds the path also describes it, so that no caller stats it again.
    if (followed != nullptr) {
      if (statx(AT_FDCWD, whole.Path().c_str(), AT_STATX_DONT_SYNC, kEntryStatxMask, followed) == 0)
        return Resolved(whole, posixPath);
      followed->stx_mask = 0;
    }
    if (Exists(whole.Path())) return Resolved(whole, posixPath);
  }

  // Some component is not there as given: walk it, matching each missing one by case.
  PiecewisePath resolved;
  for (size_t k = 0; k < names.size(); ++k) {
    const bool last = k + 1 == names.size();
    PiecewisePath candidate = resolved;
    if (!candidate.Append(names[k])) return FolderError();
    std::string found;
    if (!Exists(candidate.Path())) {
      if (!CurrentFileSystemProfile().caseSensitive && FindIgnoringCase(resolved.Path(), components[k], found)) {
        candidate = resolved;
        if (!candidate.Append(found)) return FolderError();
      } else if (!last) {
        return ERROR_PATH_NOT_FOUND;
      }
    }
    if (!last && !IsFolder(candidate.Path())) return ERROR_PATH_NOT_FOUND;
    resolved = std::move(candidate);
  }
  return Resolved(resolved, posixPath);
}

}  // namespace vexa::posix
