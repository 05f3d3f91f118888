#include "tools/vexafs/disk/ImageOutput.h"
#include "tools/vexafs/disk/posix/SystemError.h"

#include <fcntl.h>
#include <unistd.h>
#include <cerrno>
#include <cstring>
#include "tools/vexafs/disk/Destination.h"
#include "tools/vexafs/disk/OsAccess.h"
#include "tools/vexafs/disk/Temporaries.h"
#include "tools/vexafs/disk/UserOutput.h"

namespace vexafs::os {

namespace {

using os::Reason;

// The most of the image's start held back from a pipe: the folders' records of trees of
// some hundred thousand entries.
constexpr size_t kMostHeld = size_t{64} << 20;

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

bool ImageOutput::Create(const std::string& given, std::string& error, Leftovers* leftovers) {
  os::UserOutput target;
  if (!os::OpenUserOutput(given, target, error)) return false;
  m_shown = given;
  m_final = target.path;
  if (target.handle >= 0) {
    m_fd = static_cast<int>(target.handle);
    m_inPlace = true;
    // Standard output's file goes on from where the shell left it; a pipe, or a file opened to
    // append (every write lands at its end), is written in order.
    const off_t at = lseek(m_fd, 0, SEEK_CUR);
    m_inOrder = (at < 0 && errno == ESPIPE) || (fcntl(m_fd, F_GETFL) & O_APPEND) != 0;
    m_holding = m_inOrder;
    m_start = at > 0 ? at : 0;
    return true;
  }
  std::string folder, name;
  os::SplitPath(target.path, folder, name);
  if (leftovers != nullptr) *leftovers = os::LeftoversOf(folder, name);
  m_temporary = os::Join(folder, TemporaryName(name, static_cast<unsigned long>(getpid())));
  m_fd = open(m_temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (m_fd >= 0) {
    os::RememberTemporary(m_temporary);
    return true;
  }
  error = Reason(m_shown);
  m_temporary.clear();
  return false;
}

bool ImageOutput::Append(const char* data, size_t count, std::string& error) {
  if (m_holding && m_held.size() + count <= kMostHeld) {
    m_held.append(data, count);
    m_length += static_cast<off_t>(count);
    return true;
  }
  if (m_holding && !Release(error)) return false;
  if (!m_inPlace && AllZero(data, count)) {
    m_length += static_cast<off_t>(count);
    return true;
  }
  return WriteAll(data, count, error);
}

bool ImageOutput::Release(std::string& error) {
  if (!m_holding) return true;
  m_holding = false;
  std::string held;
  held.swap(m_held);
  m_length -= static_cast<off_t>(held.size());
  return WriteAll(held.data(), held.size(), error);
}

bool ImageOutput::WriteAll(const char* data, size_t count, std::string& error) {
  while (count > 0) {
    const ssize_t n = m_inPlace ? write(m_fd, data, count) : pwrite(m_fd, data, count, m_length);
    if (n < 0) {
      if (errno == EINTR) continue;
      error = Reason(m_shown);
      return false;
    }
    data += n;
    count -= static_cast<size_t>(n);
    m_length += n;
  }
  return true;
}

bool ImageOutput::Overwrite(uint64_t at, const std::string& bytes, std::string& error) {
  if (m_holding && at + bytes.size() <= m_held.size()) {
    m_held.replace(static_cast<size_t>(at), bytes.size(), bytes);
    return true;
  }
  const ssize_t n = m_inOrder ? -1 : pwrite(m_fd, bytes.data(), bytes.size(), m_start + static_cast<off_t>(at));
  if (n == static_cast<ssize_t>(bytes.size())) return true;
  error = m_inOrder ? m_shown + " is written in order (a pipe, or a file opened to append), and more than " +
                          std::to_string(kMostHeld >> 20) + " MiB of the image had to go first"
                    : Reason(m_shown);
  return false;
}

bool ImageOutput::Commit(std::string& error) {
  if (!Release(error)) return false;
  if (m_inPlace) {
    // A device reports a late write failure here; a FIFO or terminal has nothing to sync.
    const bool synced = fsync(m_fd) == 0 || errno == EINVAL || errno == EROFS;
    const int fd = m_fd;
    m_fd = -1;
    const bool closed = close(fd) == 0;
    if (!synced || !closed) {
      error = Reason(m_shown);
      return false;
    }
    return true;
  }
  if (ftruncate(m_fd, m_length) != 0) {
    error = Reason(m_shown);
    return false;
  }
  // On the disk before it takes the final name: after a crash the name holds the whole image
  // or the earlier file.
  if (fsync(m_fd) != 0) {
    error = Reason(m_shown);
    return false;
  }
  const int fd = m_fd;
  m_fd = -1;
  if (close(fd) != 0 || rename(m_temporary.c_str(), m_final.c_str()) != 0) {
    error = Reason(m_shown);
    return false;
  }
  os::ForgetTemporary(m_temporary);
  m_temporary.clear();
  return true;
}

}  // namespace vexafs::os
