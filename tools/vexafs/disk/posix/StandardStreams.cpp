// The standard streams natively: the bytes as they are, a terminal included.
#include "tools/vexafs/disk/OsAccess.h"

#include <fcntl.h>
#include <unistd.h>
#include <cerrno>
#include <cstring>

namespace vexafs::os {

void PrepareStandardStreams() {
  // A closed standard descriptor is filled with /dev/null opened the other way round, so that
  // no file the tool or the plug-in opens takes its place (a manifest would receive the
  // progress lines) and a write to it still fails as on a closed descriptor.
  for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd)
    if (fcntl(fd, F_GETFD) < 0 && errno == EBADF) open("/dev/null", fd == STDIN_FILENO ? O_WRONLY : O_RDONLY);
}

bool StandardStreamIsTerminal(int stream) { return isatty(stream) == 1; }

bool WriteStandard(int stream, const char* text, size_t size, bool) {
  while (size > 0) {
    const ssize_t written = write(stream, text, size);
    if (written < 0 && errno == EINTR) continue;
    if (written == 0) errno = EIO;
    if (written <= 0) return false;
    text += written;
    size -= static_cast<size_t>(written);
  }
  return true;
}

std::string LastWriteError() { return std::strerror(errno != 0 ? errno : EIO); }

}  // namespace vexafs::os
