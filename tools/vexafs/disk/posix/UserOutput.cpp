#include "tools/vexafs/disk/UserOutput.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstring>
#include <vector>
#include "tools/vexafs/disk/OsAccess.h"
#include "tools/vexafs/disk/posix/SystemError.h"

namespace vexafs::os {

namespace {

constexpr int kLinkHops = 40;  // the system's own limit

// The path that the link at path leads to ("" with errno when it cannot be read).
std::string LinkTarget(const std::string& path) {
  std::vector<char> target(4096);
  for (;;) {
    const ssize_t n = readlink(path.c_str(), target.data(), target.size());
    if (n < 0) return std::string();
    // A result that fills the buffer may have been cut short, so it is read again with twice the
    // room.
    if (static_cast<size_t>(n) < target.size()) {
      const std::string text(target.data(), static_cast<size_t>(n));
      if (text[0] == '/') return text;
      // A link /a/b/l holding "../x" gives "/a/b/../x".
      return path.substr(0, path.find_last_of('/') + 1) + text;  // relative to the link's folder
    }
    target.resize(target.size() * 2);
  }
}

// Standard output or error when it writes to the file described by info; -1 otherwise.
int StandardStreamOf(const struct stat& info) {
  for (const int stream : {STDOUT_FILENO, STDERR_FILENO}) {
    struct stat standard;
    if (fstat(stream, &standard) == 0 && standard.st_dev == info.st_dev && standard.st_ino == info.st_ino) return stream;
  }
  return -1;
}

}  // namespace

bool OpenUserOutput(const std::string& given, UserOutput& output, std::string& error) {
  // What the path opens, the system following every link: a pipe reached through
  // /dev/stdout or /dev/fd/N has no path a link's text would lead to.
  if (const int fd = open(given.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC); fd >= 0) {
    struct stat info;
    const bool known = fstat(fd, &info) == 0;
    if (known && !S_ISREG(info.st_mode)) {
      output.path = AbsolutePath(given);
      output.handle = fd;
      return true;
    }
    close(fd);
    // The file a shell's redirection gave our standard output or error (reached through
    // /dev/stdout): replacing it would cut off what the shell wrote there before and after
    // us, so it is written through that stream, at its place.
    if (const int stream = known ? StandardStreamOf(info) : -1; stream >= 0) {
      output.path = AbsolutePath(given);
      output.handle = fcntl(stream, F_DUPFD_CLOEXEC, 0);
      if (output.handle >= 0) return true;
      error = Reason(given);
      return false;
    }
  } else if (errno != ENOENT) {
    error = Reason(given);
    return false;
  }
  // A regular file, or nothing: replaced at the path the links lead to.
  std::string path = AbsolutePath(given);
  for (int hops = 0;; ++hops) {
    struct stat info;
    if (lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) break;
    errno = ELOOP;
    const std::string target = hops < kLinkHops ? LinkTarget(path) : std::string();
    if (target.empty()) {
      error = Reason(given);
      return false;
    }
    path = target;
  }
  output.path = path;
  output.handle = -1;
  return true;  // a missing folder is reported when the file is made
}

bool IsStandardOutput(intptr_t handle) {
  struct stat output, standard;
  return fstat(static_cast<int>(handle), &output) == 0 && fstat(STDOUT_FILENO, &standard) == 0 &&
         output.st_dev == standard.st_dev && output.st_ino == standard.st_ino;
}

// "/a/b" gives "/a" and "b", "/b" gives "/" and "b", and a bare "b" gives "." and "b".
void SplitPath(const std::string& path, std::string& folder, std::string& name) {
  const size_t slash = path.find_last_of('/');
  folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
  name = slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace vexafs::os
