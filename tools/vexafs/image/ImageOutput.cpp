/*
 * Writes under a temporary name beside the final one and renames in Commit, so a partly written
 * image never bears the final name; until Commit succeeds, Discard removes the temporary. m_length
 * is where the next write goes.
 */
#include "tools/vexafs/image/ImageOutput.h"
#include "tools/vexafs/disk/posix/SystemError.h"

#include <fcntl.h>
#include <unistd.h>
#include <cerrno>
#include <cstring>

namespace vexa::host {

namespace {

using os::Reason;

bool AllZero(const char* data, size_t count) {
  // Comparing the data with itself one byte on proves each byte equal to the first, which is zero.
  return count == 0 || (data[0] == 0 && std::memcmp(data, data + 1, count - 1) == 0);
}

}  // namespace

ImageOutput::~ImageOutput() { Discard(); }

void ImageOutput::Discard() {
  if (m_fd >= 0) close(m_fd);
  m_fd = -1;
  if (!m_temporary.empty()) unlink(m_temporary.c_str());
  m_temporary.clear();
}

bool ImageOutput::Create(const std::string& finalPath, std::string& error) {
  m_final = finalPath;
  m_temporary = finalPath + ".vexafs-" + std::to_string(getpid()) + ".part";
  m_fd = open(m_temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (m_fd >= 0) return true;
  error = Reason(m_temporary);
  m_temporary.clear();
  return false;
}

bool ImageOutput::Append(const char* data, size_t count, std::string& error) {
  if (AllZero(data, count)) {
    // Leaves a hole that reads as zeros: 4096 zero bytes after 100 written bytes move m_length to
    // 4196.
    m_length += static_cast<off_t>(count);
    return true;
  }
  while (count > 0) {
    const ssize_t n = pwrite(m_fd, data, count, m_length);
    if (n < 0) {
      if (errno == EINTR) continue;
      error = Reason(m_temporary);
      return false;
    }
    data += n;
    count -= static_cast<size_t>(n);
    m_length += n;
  }
  return true;
}

bool ImageOutput::Commit(std::string& error) {
  // Gives a hole at the end its length, since no write follows it.
  if (ftruncate(m_fd, m_length) != 0) {
    error = Reason(m_temporary);
    return false;
  }
  const int fd = m_fd;
  // Cleared first, so Discard cannot close the descriptor again.
  m_fd = -1;
  if (close(fd) != 0 || rename(m_temporary.c_str(), m_final.c_str()) != 0) {
    error = Reason(m_final);
    return false;
  }
  m_temporary.clear();
  return true;
}

}  // namespace vexa::host
