/*
 * Translates the process's working directory between its POSIX path and its Win32 text. The
 * kernel's answer from getcwd always decides where the process is; the remembered text only
 * supplies the spelling, and only while its POSIX path equals that answer. A directory changed by
 * other means is therefore converted afresh.
 */
#include "platform/posix/WorkingDirectory.h"

#include <unistd.h>

#include <atomic>
#include <climits>
#include <mutex>

#include "platform/posix/FullPathBuilder.h"
#include "platform/posix/PosixPath.h"

namespace vexa::posix {
namespace {

// The text last given to RememberWorkingDirectory. Every path resolution reads it, from any
// thread: each thread keeps a copy and takes the lock only to refresh it after a change.
struct Remembered {
  std::mutex lock;
  std::atomic<uint64_t> version{0};  // counts the changes
  std::string posixPath;
  std::u16string text;
};

struct RememberedCopy {
  uint64_t version = 0;
  std::string posixPath;
  std::u16string text;
};

Remembered& TheRemembered() {
  static Remembered remembered;  // released when the library unloads
  return remembered;
}

// The reference points into this thread's own storage and stays unchanged until the thread calls
// again. Version 0 on both sides means nothing was remembered yet.
const RememberedCopy& ThisThreadsCopy() {
  thread_local RememberedCopy copy;
  Remembered& remembered = TheRemembered();
  if (copy.version != remembered.version.load(std::memory_order_acquire)) {
    std::lock_guard<std::mutex> guard(remembered.lock);
    copy.posixPath = remembered.posixPath;
    copy.text = remembered.text;
    // Stored last, so a string copy that throws leaves the old version and the next call retries.
    // Writers count under the same lock, so the number matches the text.
    copy.version = remembered.version.load(std::memory_order_relaxed);
  }
  return copy;
}

}  // namespace

// Runs of slashes count as one and a trailing one is dropped: "/a//b/" gives "Z:\a\b".
std::u16string PosixPathToWin32(const std::string& posixPath) {
  std::u16string win32 = u"Z:";
  size_t i = 0;
  while (i < posixPath.size()) {
    while (i < posixPath.size() && posixPath[i] == '/') ++i;
    const size_t start = i;
    while (i < posixPath.size() && posixPath[i] != '/') ++i;
    if (i == start) break;
    win32 += u'\\';
    win32 += PosixNameToWide(std::string_view(posixPath).substr(start, i - start));
  }
  // The root has no components, and a bare "Z:" would not be an absolute path.
  if (win32.size() == 2) win32 += u'\\';
  return win32;
}

bool WorkingDirectoryWide(std::u16string& directory) {
  char buffer[PATH_MAX];
  if (getcwd(buffer, sizeof buffer) == nullptr) return false;
  const RememberedCopy& remembered = ThisThreadsCopy();
  directory = remembered.posixPath == buffer ? remembered.text : PosixPathToWin32(buffer);
  return true;
}

std::u16string CurrentDirectoryFor(std::u16string_view path) {
  // "\a" and "Z:a" fail this test, since both still depend on the current directory or drive.
  const bool absolute =
      path.size() >= 3 && ((IsPathSeparator(path[0]) && IsPathSeparator(path[1])) ||
                           (path[1] == u':' && IsPathSeparator(path[2]) &&
                            ((path[0] >= u'A' && path[0] <= u'Z') || (path[0] >= u'a' && path[0] <= u'z'))));
  std::u16string directory;
  if (!absolute && !WorkingDirectoryWide(directory)) directory = u"Z:\\";
  return directory;
}

void RememberWorkingDirectory(const std::string& posixPath, const std::u16string& text) {
  Remembered& remembered = TheRemembered();
  std::lock_guard<std::mutex> guard(remembered.lock);
  remembered.posixPath = posixPath;
  remembered.text = text;
  // Raised after both strings and inside the lock, so a reader that sees the new count also gets
  // the new pair.
  remembered.version.fetch_add(1, std::memory_order_release);
}

}  // namespace vexa::posix
