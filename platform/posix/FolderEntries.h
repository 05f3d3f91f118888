#pragma once
// The names in an open folder, read with getdents64(2) into a buffer of our own: opendir(3)
// would look the folder up once more.
#include <memory>

namespace vexa::posix {

class FolderEntries {
 public:
  // Reads fd, a descriptor of a folder; takes it over and closes it when destroyed if owns.
  explicit FolderEntries(int fd, bool owns = true);
  ~FolderEntries();
  FolderEntries(const FolderEntries&) = delete;
  FolderEntries& operator=(const FolderEntries&) = delete;

  int Descriptor() const { return m_fd; }
  // The next name ("." and ".." included, in the folder's order); null at the end or when
  // the folder cannot be read further, and from then on. Valid until the next call.
  const char* Next();
  // Starts again from the folder's first name; false when the folder cannot be read again.
  bool Rewind();

 private:
  static constexpr size_t kBufferSize = 32 * 1024;
  int m_fd;
  bool m_owns;
  std::unique_ptr<char[]> m_buffer;
  size_t m_at = 0;
  size_t m_end = 0;
  bool m_ended = false;  // the folder has no more names
};

}  // namespace vexa::posix
