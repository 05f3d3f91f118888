#include "platform/posix/FolderEntries.h"

#include <dirent.h>
#include <unistd.h>

#include "platform/posix/FaultInjection.h"

namespace vexa::posix {

FolderEntries::FolderEntries(int fd, bool owns) : m_fd(fd), m_owns(owns), m_buffer(new char[kBufferSize]) {}

FolderEntries::~FolderEntries() {
  if (m_owns) close(m_fd);
}

bool FolderEntries::Rewind() {
  m_at = m_end = 0;
  m_ended = false;
  return lseek(m_fd, 0, SEEK_SET) == 0;
}

const char* FolderEntries::Next() {
  if (m_at >= m_end) {
    if (m_ended) return nullptr;
    WaitAsRemote();  // each batch of entries is a request of its own
    const ssize_t got = getdents64(m_fd, m_buffer.get(), kBufferSize);
    if (got <= 0) {
      m_ended = true;  // asked again, the folder would only say so once more
      return nullptr;
    }
    m_at = 0;
    m_end = static_cast<size_t>(got);
  }
  const auto* entry = reinterpret_cast<const struct dirent64*>(m_buffer.get() + m_at);
  m_at += entry->d_reclen;
  return entry->d_name;
}

}  // namespace vexa::posix
