// _wtempnam and _wmktemp_s: names of files that do not exist yet.
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <string>
#include "platform/posix/EnvironmentFolders.h"
#include "platform/posix/PosixPath.h"
#include "platform/posix/WideCrt.h"
#include "platform/posix/Win32Files.h"

namespace {

// A name is taken when anything is there, a link that leads nowhere included: attribute
// queries do not see such a link, but creating the name would meet it.
bool Exists(const std::u16string& path) {
  if (GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES) return true;
  std::string posixPath;
  struct stat status;
  return vexa::posix::ResolvePath(path.c_str(), posixPath) == ERROR_SUCCESS &&
         lstat(posixPath.c_str(), &status) == 0;
}

bool IsFolder(const std::u16string& path) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// TMP wins when it names an existing folder, then the caller's folder, then the current
// folder; when TMP and the caller both name folders that do not exist there is none.
bool ChooseFolder(const WCHAR* folder, std::u16string& chosen) {
  const bool tmpGiven = vexa::posix::EnvironmentFolder("TMP", chosen);
  if (tmpGiven && IsFolder(chosen)) return true;
  if (folder != nullptr) {
    chosen = folder;
    if (IsFolder(chosen)) return true;
    if (tmpGiven) return false;
  }
  WCHAR current[1040];
  const DWORD length = GetCurrentDirectoryW(1040, current);
  if (length == 0 || length >= 1040) return false;
  chosen.assign(current, length);
  return true;
}

WCHAR* Duplicate(const std::u16string& text) { return _wcsdup(text.c_str()); }

constexpr size_t kPlaceholders = 6;
constexpr unsigned kLetters = 26;

}  // namespace

WCHAR* _wtempnam(const WCHAR* folder, const WCHAR* prefix) {
  std::u16string base;
  if (!ChooseFolder(folder, base)) {
    errno = ENOENT;
    return nullptr;
  }
  if (base.back() != u'\\' && base.back() != u'/') base += u'\\';
  if (prefix != nullptr) base += prefix;
  // Names differ per process and per call; a name taken in the meantime is skipped.
  static std::atomic<unsigned> counter{static_cast<unsigned>(getpid()) * 7919u};
  static const char16_t kHex[] = u"0123456789abcdef";
  for (int attempt = 0; attempt < 65536; ++attempt) {
    unsigned value = counter.fetch_add(1) & 0xFFFFFFu;
    std::u16string name = base;
    for (int digit = 5; digit >= 0; --digit) name += kHex[(value >> (4 * digit)) & 0xF];
    name += u".tmp";
    if (!Exists(name)) return Duplicate(name);
  }
  errno = EEXIST;
  return nullptr;
}

errno_t _wmktemp_s(WCHAR* nameTemplate, size_t sizeInChars) {
  if (nameTemplate == nullptr || sizeInChars == 0) {
    errno = EINVAL;
    return EINVAL;
  }
  size_t length = 0;
  while (length < sizeInChars && nameTemplate[length] != 0) ++length;
  if (length == sizeInChars) {  // no terminator within the stated size
    nameTemplate[0] = 0;
    errno = EINVAL;
    return EINVAL;
  }
  if (length < kPlaceholders) {
    errno = EINVAL;
    return EINVAL;
  }
  WCHAR* placeholders = nameTemplate + length - kPlaceholders;
  for (size_t i = 0; i < kPlaceholders; ++i) {
    if (placeholders[i] != u'X') {
      errno = EINVAL;
      return EINVAL;
    }
  }
  unsigned id = static_cast<unsigned>(getpid()) % 100000u;
  for (size_t i = kPlaceholders - 1; i >= 1; --i, id /= 10) placeholders[i] = static_cast<WCHAR>(u'0' + id % 10);
  for (unsigned letter = 0; letter < kLetters; ++letter) {
    placeholders[0] = static_cast<WCHAR>(u'a' + letter);
    if (!Exists(std::u16string(nameTemplate, length))) return 0;
  }
  nameTemplate[0] = 0;
  errno = EEXIST;
  return EEXIST;
}
