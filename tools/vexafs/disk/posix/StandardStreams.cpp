// The standard streams natively: the bytes as they are, a terminal included.
#include "tools/vexafs/disk/OsAccess.h"

#include <unistd.h>
#include <cerrno>

namespace vexa::host::os {

void PrepareStandardStreams() {}

bool StandardStreamIsTerminal(int stream) { return isatty(stream) == 1; }

bool WriteStandard(int stream, const char* text, size_t size, bool) {
  while (size > 0) {
    const ssize_t written = write(stream, text, size);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    text += written;
    size -= static_cast<size_t>(written);
  }
  return true;
}

}  // namespace vexa::host::os
