// The destination natively: every folder an open descriptor, every entry made relative to
// it with O_NOFOLLOW / AT_SYMLINK_NOFOLLOW, so that a link inside the destination is never
// followed.
#include "tools/vexafs/disk/Destination.h"
#include "tools/vexafs/disk/posix/SystemError.h"
#include "tools/vexafs/disk/posix/LongPath.h"
#include "tools/vexafs/disk/Temporaries.h"

#include <dirent.h>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstring>
#include <vector>

namespace vexafs::os {

// Owns one folder descriptor and closes it when the last DestinationFolder sharing it goes.
struct DestinationFolder::Handle {
  explicit Handle(int fd) : fd(fd) {}
  ~Handle() { close(fd); }
  int fd;
};

namespace {


// Every folder on the way down is held open, one descriptor per level: a deep tree needs
// more than the usual soft limit, so it is raised to the hard one.
void AllowOneDescriptorPerLevel() {
  struct rlimit limit;
  if (getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur < limit.rlim_max) {
    limit.rlim_cur = limit.rlim_max;
    setrlimit(RLIMIT_NOFILE, &limit);
  }
}

// The root already ends in a slash, so "/" and "a" give "/a" and not "//a".
std::string Below(const std::string& folder, const std::string& name) {
  return folder == "/" ? "/" + name : folder + "/" + name;
}

// Makes the folder at path with every missing folder above it, as `mkdir -p` does: up from
// path to the first folder that exists, then down again, without recursion (a path may hold
// thousands of missing folders).
bool MakeFolders(const std::string& path) {
  const auto make = [&path](size_t length) {
    const NearPath near(path.substr(0, length));
    return near.Opened() && (mkdirat(near.at(), near.rest(), 0755) == 0 || errno == EEXIST);
  };
  std::vector<size_t> missing;  // lengths of the folders to make, deepest first
  for (size_t length = path.size(); !make(length);) {
    const size_t slash = length > 1 ? path.find_last_of('/', length - 1) : std::string::npos;
    if (errno != ENOENT || slash == std::string::npos || slash == 0) return false;
    missing.push_back(length);
    length = slash;
  }
  for (auto length = missing.rbegin(); length != missing.rend(); ++length)
    if (!make(*length)) return false;
  return true;
}

}  // namespace

bool DestinationFolder::Open(const std::string& path, bool create, std::string& error) {
  AllowOneDescriptorPerLevel();
  {
    struct stat before;
    const NearPath near(path);
    m_existed = near.Opened() && fstatat(near.at(), near.rest(), &before, 0) == 0;
  }
  if (create && !MakeFolders(path)) {
    error = Reason(path);
    return false;
  }
  const NearPath near(path);
  if (!near.Opened()) {
    error = Reason(path);
    return false;
  }
  const int fd = openat(near.at(), near.rest(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) {
    error = Reason(path);
    return false;
  }
  m_handle = std::make_shared<Handle>(fd);
  m_path = path;
  return true;
}

bool DestinationFolder::OpenChild(const std::string& name, bool create, DestinationFolder& child,
                                  std::string& error) const {
  const std::string shown = Below(m_path, name);
  const bool made = create && mkdirat(m_handle->fd, name.c_str(), 0755) == 0;
  if (create && !made && errno != EEXIST) {
    error = Reason(shown);
    return false;
  }
  const int fd = openat(m_handle->fd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) {
    struct stat info;
    if ((errno == ELOOP || errno == ENOTDIR) && fstatat(m_handle->fd, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0)
      error = shown + (S_ISLNK(info.st_mode) ? ": exists and is a link (a link there is not followed)"
                                             : ": exists and is not a folder");
    else
      error = Reason(shown);
    return false;
  }
  child.m_handle = std::make_shared<Handle>(fd);
  child.m_path = shown;
  child.m_existed = !made;
  return true;
}

bool DestinationFolder::SyncFileSystem(std::string& error) const {
  if (syncfs(m_handle->fd) == 0) return true;
  error = Reason(m_path);
  return false;
}

std::vector<std::string> DestinationFolder::Leftovers() const {
  std::vector<std::string> names;
  const int fd = openat(m_handle->fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  DIR* folder = fd < 0 ? nullptr : fdopendir(fd);
  if (folder == nullptr) {
    if (fd >= 0) close(fd);
    return names;
  }
  while (const dirent* item = readdir(folder))
    if (IsTemporaryName(item->d_name)) names.emplace_back(item->d_name);
  closedir(folder);
  return names;
}

// A file system that does not answer the flags request counts as case-sensitive.
bool DestinationFolder::FoldsCase() const {
  unsigned int flags = 0;
  return ioctl(m_handle->fd, FS_IOC_GETFLAGS, &flags) == 0 && (flags & FS_CASEFOLD_FL) != 0;
}

bool DestinationFolder::SetModificationTime(int64_t modified, std::string& error) const {
  // UTIME_OMIT leaves the access time as it is; only the second element, the modification time, is
  // set.
  const struct timespec times[2] = {{0, UTIME_OMIT}, {static_cast<time_t>(modified), 0}};
  if (futimens(m_handle->fd, times) == 0) return true;
  error = Reason(m_path);
  return false;
}

OutputFile::~OutputFile() { Discard(); }

std::string OutputFile::Written() const { return m_inPlace ? m_final : Below(m_folder.m_path, m_temporary); }

std::string OutputFile::Named() const { return m_inPlace ? m_final : Below(m_folder.m_path, m_final); }

void OutputFile::Discard() {
  if (m_handle >= 0) {
    close(static_cast<int>(m_handle));
    m_handle = -1;
  }
  if (!m_temporary.empty()) {
    unlinkat(m_folder.m_handle->fd, m_temporary.c_str(), 0);
    ForgetTemporary(Written());
  }
  m_temporary.clear();
  m_inPlace = false;
  m_keepHoles = false;
  m_length = 0;
  m_endsInHole = false;
}

// Drops any write still pending in this object first, then keeps a copy of the folder, which
// shares its descriptor and so holds it open until the file is committed or discarded.
bool OutputFile::Create(const DestinationFolder& folder, const std::string& name, std::string& error) {
  Discard();
  m_folder = folder;
  m_final = name;
  static const unsigned long process = static_cast<unsigned long>(getpid());
  const std::string temporary = TemporaryName(name, process);
  const int dir = folder.m_handle->fd;
  const auto make = [&] {
    // O_EXCL makes the open fail with EEXIST on any existing entry, links included, so the
    // descriptor is always that of a newly created file.
    return openat(dir, temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
  };
  int fd = make();
  // A leftover of that name (a file, or a link planted there) is removed, not followed.
  if (fd < 0 && errno == EEXIST) {
    // ENOENT means the leftover vanished in the meantime, which serves as well. Creation is then
    // tried once more, and a second failure is reported.
    if (unlinkat(dir, temporary.c_str(), 0) != 0 && errno != ENOENT) {
      error = Reason(Below(folder.m_path, name));
      return false;
    }
    fd = make();
  }
  if (fd < 0) {
    error = Reason(Below(folder.m_path, name));
    return false;
  }
  m_handle = fd;
  // Set only once the file exists, so that Discard never unlinks an entry this object did not
  // create, and before RememberTemporary, because Written() reads it.
  m_temporary = temporary;
  RememberTemporary(Written());
  return true;
}

void OutputFile::KeepHoles() { m_keepHoles = !m_inPlace; }

bool OutputFile::SkipHole(size_t count, std::string& error) {
  if (lseek(static_cast<int>(m_handle), static_cast<off_t>(count), SEEK_CUR) >= 0) return true;
  error = Reason(Named());
  return false;
}

bool OutputFile::WriteAll(const char* bytes, size_t count, std::string& error) {
  m_length += count;
  while (count > 0) {
    const ssize_t n = write(static_cast<int>(m_handle), bytes, count);
    if (n < 0) {
      if (errno == EINTR) continue;
      error = Reason(Named());
      return false;
    }
    bytes += n;
    count -= static_cast<size_t>(n);
  }
  return true;
}

bool OutputFile::Close(std::optional<int64_t> modified, bool sync, std::string& error) {
  const std::string shown = Named();
  const int fd = static_cast<int>(m_handle);
  if (m_endsInHole && ftruncate(fd, static_cast<off_t>(m_length)) != 0) {
    error = Reason(shown);
    return false;
  }
  const struct timespec times[2] = {{0, UTIME_OMIT}, {static_cast<time_t>(modified.value_or(0)), 0}};
  if (modified && !m_inPlace && futimens(fd, times) != 0) {
    error = Reason(shown);
    return false;
  }
  // On the disk before it takes the final name: after a crash the name holds the whole
  // content or the earlier file. A device reports a late write failure here; a FIFO or a
  // terminal written in place has nothing to sync.
  if (sync && fsync(fd) != 0 && !(m_inPlace && (errno == EINVAL || errno == EROFS))) {
    error = Reason(shown);
    return false;
  }
  m_handle = -1;
  if (close(fd) != 0) {
    error = Reason(shown);
    return false;
  }
  return true;
}

bool OutputFile::Rename(std::string& error) {
  if (m_inPlace) return true;
  const int dir = m_folder.m_handle->fd;
  if (renameat(dir, m_temporary.c_str(), dir, m_final.c_str()) != 0) {
    error = Reason(Below(m_folder.m_path, m_final));
    return false;
  }
  ForgetTemporary(Written());
  m_temporary.clear();
  return true;
}

}  // namespace vexafs::os
