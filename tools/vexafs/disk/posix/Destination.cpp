// The destination natively: every folder an open descriptor, every entry made relative to
// it with O_NOFOLLOW / AT_SYMLINK_NOFOLLOW, so that a link inside the destination is never
// followed.
#include "tools/vexafs/disk/Destination.h"
#include "tools/vexafs/disk/posix/SystemError.h"
#include "tools/vexafs/disk/posix/LongPath.h"
#include "tools/vexafs/disk/Temporaries.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <atomic>
#include <cerrno>
#include <cstring>

namespace vexafs::os {

struct DestinationFolder::Handle {
  explicit Handle(int fd) : fd(fd) {}
  ~Handle() { close(fd); }
  int fd;
  // Set once the folder's file system is seen to make no unnamed files (FAT, NFS): its
  // files are then written under temporary names without asking again.
  std::atomic<bool> namedOnly{false};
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

std::string Below(const std::string& folder, const std::string& name) {
  return folder == "/" ? "/" + name : folder + "/" + name;
}

// A file made without a name (O_TMPFILE) is linked in through /proc/self/fd, which needs no
// privilege; without /proc files are written under a temporary name instead.
bool CanLinkUnnamed() {
  static const bool can = access("/proc/self/fd", X_OK) == 0;
  return can;
}


// A new file named temporary in dir; a leftover of that name (a file, or a link planted
// there) is removed, not followed. -1 with errno set when it cannot be made.
int MakeNamed(int dir, const std::string& temporary) {
  const auto make = [&] {
    return openat(dir, temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
  };
  int fd = make();
  if (fd < 0 && errno == EEXIST) {
    if (unlinkat(dir, temporary.c_str(), 0) != 0 && errno != ENOENT) return -1;
    fd = make();
  }
  return fd;
}

// Links the unnamed file fd into dir as final; where an entry holds that name, as a new
// temporary name instead (a leftover of it removed, not followed), which the caller then
// renames over the entry, so that it is replaced in one step. False with errno set.
bool LinkUnnamed(int fd, int dir, const std::string& final, std::string& temporary) {
  const std::string source = "/proc/self/fd/" + std::to_string(fd);
  const auto link = [&](const std::string& name) {
    return linkat(AT_FDCWD, source.c_str(), dir, name.c_str(), AT_SYMLINK_FOLLOW) == 0;
  };
  if (link(final)) return true;
  if (errno != EEXIST) return false;
  static const unsigned long process = static_cast<unsigned long>(getpid());
  const std::string name = TemporaryName(final, process);
  bool linked = link(name);
  if (!linked && errno == EEXIST && (unlinkat(dir, name.c_str(), 0) == 0 || errno == ENOENT)) linked = link(name);
  if (linked) temporary = name;
  return linked;
}

// Makes the folder at path with every missing folder above it, as `mkdir -p` does.
bool MakeFolders(const std::string& path) {
  const auto make = [&path] {
    const NearPath near(path);
    return near.Opened() && (mkdirat(near.at(), near.rest(), 0755) == 0 || errno == EEXIST);
  };
  if (make()) return true;
  const size_t slash = path.find_last_of('/');
  if (errno != ENOENT || slash == std::string::npos || slash == 0) return false;
  return MakeFolders(path.substr(0, slash)) && make();
}

}  // namespace

bool DestinationFolder::Open(const std::string& path, bool create, std::string& error) {
  AllowOneDescriptorPerLevel();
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
  if (create && mkdirat(m_handle->fd, name.c_str(), 0755) != 0 && errno != EEXIST) {
    error = Reason(shown);
    return false;
  }
  const int fd = openat(m_handle->fd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ELOOP || errno == ENOTDIR)
      error = shown + ": exists and is not a folder (a link there is not followed)";
    else
      error = Reason(shown);
    return false;
  }
  child.m_handle = std::make_shared<Handle>(fd);
  child.m_path = shown;
  return true;
}

bool DestinationFolder::FoldsCase() const {
  unsigned int flags = 0;
  return ioctl(m_handle->fd, FS_IOC_GETFLAGS, &flags) == 0 && (flags & FS_CASEFOLD_FL) != 0;
}

bool DestinationFolder::SetModificationTime(int64_t modified, std::string& error) const {
  const struct timespec times[2] = {{0, UTIME_OMIT}, {static_cast<time_t>(modified), 0}};
  if (futimens(m_handle->fd, times) == 0) return true;
  error = Reason(m_path);
  return false;
}

OutputFile::~OutputFile() { Discard(); }

std::string OutputFile::Written() const {
  return m_inPlace || m_temporary.empty() ? Named() : Below(m_folder.m_path, m_temporary);
}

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
  m_unnamed = false;
}

bool OutputFile::Create(const DestinationFolder& folder, const std::string& name, std::string& error) {
  Discard();
  m_folder = folder;
  m_final = name;
  const int dir = folder.m_handle->fd;
  // Unnamed, the file costs the folder one entry, made once it is complete, and an
  // interruption, even a kill, leaves nothing behind; where the file system cannot make one,
  // it is written under a temporary name.
  if (CanLinkUnnamed() && !folder.m_handle->namedOnly.load(std::memory_order_relaxed)) {
    const int fd = openat(dir, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0644);
    if (fd >= 0) {
      m_handle = fd;
      m_unnamed = true;
      return true;
    }
    if (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL)
      folder.m_handle->namedOnly.store(true, std::memory_order_relaxed);
  }
  static const unsigned long process = static_cast<unsigned long>(getpid());
  const std::string temporary = TemporaryName(name, process);
  const int fd = MakeNamed(dir, temporary);
  if (fd < 0) {
    error = Reason(Below(folder.m_path, name));
    return false;
  }
  m_handle = fd;
  m_temporary = temporary;
  RememberTemporary(Written());
  return true;
}

bool OutputFile::Write(const void* data, size_t count, std::string& error) {
  const char* bytes = static_cast<const char*>(data);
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

bool OutputFile::Commit(std::optional<int64_t> modified, std::string& error) {
  const std::string shown = Named();
  const int fd = static_cast<int>(m_handle);
  const struct timespec times[2] = {{0, UTIME_OMIT}, {static_cast<time_t>(modified.value_or(0)), 0}};
  if (modified && !m_inPlace && futimens(fd, times) != 0) {
    error = Reason(shown);
    return false;
  }
  const int dir = m_inPlace ? -1 : m_folder.m_handle->fd;
  if (m_unnamed) {
    if (!LinkUnnamed(fd, dir, m_final, m_temporary)) {
      error = Reason(shown);
      return false;
    }
    if (!m_temporary.empty()) RememberTemporary(Written());
  }
  m_handle = -1;
  if (close(fd) != 0) {
    error = Reason(shown);
    if (m_unnamed && m_temporary.empty()) unlinkat(dir, m_final.c_str(), 0);  // linked, maybe incomplete
    return false;
  }
  if (m_inPlace || (m_unnamed && m_temporary.empty())) return true;
  if (renameat(dir, m_temporary.c_str(), dir, m_final.c_str()) != 0) {
    error = Reason(Below(m_folder.m_path, m_final));
    return false;
  }
  ForgetTemporary(Written());  // the name it was remembered by, not the final one
  m_temporary.clear();
  return true;
}

}  // namespace vexafs::os
