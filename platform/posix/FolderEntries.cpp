#include "platform/posix/FolderEntries.h"

#include <dirent.h>
#include <unistd.h>

namespace vexa::posix {

FolderEntries::FolderEntries(int fd) : m_fd(fd), m_buffer(new char[kBufferSize]) {}

FolderEntries::~FolderEntries() { close(m_fd); }

const char* FolderEntries::Next() {
  if (m_at >= m_end) {
    const ssize_t got = getdents64(m_fd, m_buffer.get(), kBufferSize);
    if (got <= 0) return nullptr;
    m_at = 0;
    m_end = static_cast<size_t>(got);
  }
  const auto* entry = reinterpret_cast<const struct dirent64*>(m_buffer.get() + m_at);
  m_at += entry->d_reclen;
  return entry->d_name;
}

}  // namespace vexa::posix
