/*
 * Walks down an overlong path by opening folder after folder, each relative to the one before,
 * until the rest fits one system call.
 */
#include "tools/vexafs/disk/posix/LongPath.h"

#include <fcntl.h>
#include <limits.h>
#include <unistd.h>

#include <cerrno>

namespace vexafs::os {

NearPath::NearPath(const std::string& path) : m_at(AT_FDCWD) {
  if (path.size() < PATH_MAX) {
    m_rest = path;
    return;
  }
  // Each piece ends at a separator and is shorter than PATH_MAX; names are at most NAME_MAX.
  size_t start = 0;
  while (path.size() - start >= PATH_MAX) {
    // The separator found is at most PATH_MAX - 1 bytes on, which leaves room for the terminating
    // null.
    size_t end = path.rfind('/', start + PATH_MAX - 1);
    if (end == std::string::npos || end <= start) end = path.find('/', start + 1);
    if (end == std::string::npos) {
      if (m_at != AT_FDCWD) close(m_at);
      m_at = -1;
      errno = ENAMETOOLONG;
      return;
    }
    const std::string piece = path.substr(start, end - start);
    const int folder = openat(m_at, piece.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    // The previous folder may be closed only after the next was opened relative to it.
    if (m_at != AT_FDCWD) close(m_at);
    m_at = folder;
    if (folder < 0) return;
    start = end + 1;
  }
  m_rest = path.substr(start);
}

NearPath::~NearPath() {
  // AT_FDCWD is negative too, so this test also spares the short-path case.
  if (m_at >= 0) close(m_at);
}

}  // namespace vexafs::os
