#include "tools/vexafs/disk/ImageOutput.h"
#include "tools/vexafs/disk/posix/SystemError.h"

#include <fcntl.h>
#include <unistd.h>
#include <cerrno>
#include <cstring>
#include "tools/vexafs/disk/Temporaries.h"
#include "tools/vexafs/disk/UserOutput.h"

namespace vexafs::os {

namespace {

using os::Reason;

bool AllZero(const char* data, size_t count) {
  return count == 0 || (data[0] == 0 && std::memcmp(data, data + 1, count - 1) == 0);
}

}  // namespace

ImageOutput::~ImageOutput() { Discard(); }

void ImageOutput::Discard() {
  if (m_fd >= 0) close(m_fd);
  m_fd = -1;
  if (!m_temporary.empty()) {
    unlink(m_temporary.c_str());
    os::ForgetTemporary(m_temporary);
  }
  m_temporary.clear();
}

bool ImageOutput::Create(const std::string& finalPath, std::string& error) {
  os::UserOutput target;
  if (!os::OpenUserOutput(finalPath, target, error)) return false;
  m_final = finalPath;
  if (target.handle >= 0) {
    m_fd = static_cast<int>(target.handle);
    m_inPlace = true;
    return true;
  }
  m_final = target.path;
  m_temporary = target.path + ".vexafs-" + std::to_string(getpid()) + ".part";
  m_fd = open(m_temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (m_fd >= 0) {
    os::RememberTemporary(m_temporary);
    return true;
  }
  error = Reason(m_temporary);
  m_temporary.clear();
  return false;
}

bool ImageOutput::Append(const char* data, size_t count, std::string& error) {
  if (!m_inPlace && AllZero(data, count)) {
    m_length += static_cast<off_t>(count);
    return true;
  }
  while (count > 0) {
    const ssize_t n = m_inPlace ? write(m_fd, data, count) : pwrite(m_fd, data, count, m_length);
    if (n < 0) {
      if (errno == EINTR) continue;
      error = Reason(m_inPlace ? m_final : m_temporary);
      return false;
    }
    data += n;
    count -= static_cast<size_t>(n);
    m_length += n;
  }
  return true;
}

bool ImageOutput::Commit(std::string& error) {
  if (m_inPlace) {
    // A device reports a late write failure here; a FIFO or terminal has nothing to sync.
    const bool synced = fsync(m_fd) == 0 || errno == EINVAL || errno == EROFS;
    const int fd = m_fd;
    m_fd = -1;
    const bool closed = close(fd) == 0;
    if (!synced || !closed) {
      error = Reason(m_final);
      return false;
    }
    return true;
  }
  if (ftruncate(m_fd, m_length) != 0) {
    error = Reason(m_temporary);
    return false;
  }
  const int fd = m_fd;
  m_fd = -1;
  if (close(fd) != 0 || rename(m_temporary.c_str(), m_final.c_str()) != 0) {
    error = Reason(m_final);
    return false;
  }
  os::ForgetTemporary(m_temporary);
  m_temporary.clear();
  return true;
}

}  // namespace vexafs::os
