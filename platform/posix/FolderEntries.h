#pragma once
// The names in an open folder, read with getdents64(2) into a buffer of our own: opendir(3)
// would look the folder up once more.
#include <memory>

namespace vexa::posix {

class FolderEntries {
 public:
  // Takes over fd, a descriptor of a folder, and closes it when destroyed.
  explicit FolderEntries(int fd);
  ~FolderEntries();
  FolderEntries(const FolderEntries&) = delete;
  FolderEntries& operator=(const FolderEntries&) = delete;

  int Descriptor() const { return m_fd; }
  // The next name ("." and ".." included, in the folder's order); null at the end or when
  // the folder cannot be read further. Valid until the next call.
  const char* Next();

 private:
  static constexpr size_t kBufferSize = 32 * 1024;
  int m_fd;
  std::unique_ptr<char[]> m_buffer;
  size_t m_at = 0;
  size_t m_end = 0;
};

}  // namespace vexa::posix
