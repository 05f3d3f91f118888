// The system's file interfaces natively: POSIX calls, with std::filesystem for path forms.
#include "tools/vexafs/OsAccess.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstring>
#include <filesystem>

namespace vexa::host::os {

namespace {

std::string Reason(const std::string& path) { return path + ": " + std::strerror(errno); }

// Devices, sockets and pipes all end up as Other.
Kind KindOfMode(mode_t mode) {
  if (S_ISDIR(mode)) return Kind::Folder;
  if (S_ISREG(mode)) return Kind::File;
  return Kind::Other;
}

}  // namespace

// Works on the text alone: "." and ".." are folded without following links, and the path need not
// exist. If the current folder cannot be found, path comes back unchanged.
std::string AbsolutePath(const std::string& path) {
  std::error_code error;
  std::filesystem::path absolute = std::filesystem::absolute(path, error);
  if (error) return path;
  std::string text = absolute.lexically_normal().string();
  while (text.size() > 1 && text.back() == '/') text.pop_back();
  return text;
}

Kind KindOf(const std::string& path) { return Describe(path).kind; }

DiskEntry Describe(const std::string& path) {
  DiskEntry entry;
  struct stat info;
  // stat follows symbolic links, so a link is described by its target. Any failure, a dangling
  // link or a denied folder included, counts as Missing.
  if (stat(path.c_str(), &info) != 0) {
    entry.kind = Kind::Missing;
    return entry;
  }
  entry.kind = KindOfMode(info.st_mode);
  entry.size = static_cast<uint64_t>(info.st_size);
  entry.modified = static_cast<int64_t>(info.st_mtim.tv_sec);
  return entry;
}

// An empty relative names the folder itself. "/" and "a" give "/a", "x" and "a" give "x/a", so no
// slash is doubled.
std::string Join(const std::string& folder, const std::string& relative) {
  if (relative.empty()) return folder;
  if (!folder.empty() && folder.back() == '/') return folder + relative;
  return folder + "/" + relative;
}

bool ForEachName(const std::string& path, std::string& error, const std::function<void(std::string_view)>& visit) {
  DIR* folder = opendir(path.c_str());
  if (folder == nullptr) {
    error = Reason(path);
    return false;
  }
  while (dirent* item = readdir(folder)) {
    // Visiting these two would send a recursive walk back into the same folder or up to its
    // parent.
    if (std::strcmp(item->d_name, ".") == 0 || std::strcmp(item->d_name, "..") == 0) continue;
    visit(item->d_name);
  }
  closedir(folder);
  return true;
}

InputFile::~InputFile() {
  if (m_handle >= 0) close(static_cast<int>(m_handle));
}

bool InputFile::Open(const std::string& path, std::string& error) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    error = Reason(path);
    return false;
  }
  m_handle = fd;
  return true;
}

// Returns the bytes read, which may be fewer than count, 0 at the end of the file, or -1 with
// error set. A read interrupted by a signal is simply repeated.
int64_t InputFile::Read(void* buffer, size_t count, std::string& error) {
  for (;;) {
    const ssize_t n = read(static_cast<int>(m_handle), buffer, count);
    if (n >= 0) return n;
    if (errno != EINTR) {
      error = std::strerror(errno);
      return -1;
    }
  }
}

OutputFile::~OutputFile() { Discard(); }

// Drops an unfinished file. It can run repeatedly, since the handle and the name are reset; after
// a successful Commit both are already reset and it does nothing.
void OutputFile::Discard() {
  if (m_handle >= 0) {
    close(static_cast<int>(m_handle));
    m_handle = -1;
  }
  if (!m_temporary.empty()) unlink(m_temporary.c_str());
  m_temporary.clear();
}

// Content goes to a temporary file beside the final one, so finalPath is untouched until Commit
// renames it. With process id 42, "out/a" is written as "out/a.vexafs-42.part".
bool OutputFile::Create(const std::string& finalPath, std::string& error) {
  Discard();
  m_final = finalPath;
  static const std::string suffix = ".vexafs-" + std::to_string(getpid()) + ".part";
  m_temporary = finalPath + suffix;
  const int fd = open(m_temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) {
    error = Reason(m_temporary);
    // Nothing was opened, so Discard must not unlink that name.
    m_temporary.clear();
    return false;
  }
  m_handle = fd;
  return true;
}

bool OutputFile::Write(const void* data, size_t count, std::string& error) {
  const char* bytes = static_cast<const char*>(data);
  // write may accept only part of the data; the loop goes on from the first byte not taken.
  while (count > 0) {
    const ssize_t n = write(static_cast<int>(m_handle), bytes, count);
    if (n < 0) {
      if (errno == EINTR) continue;
      error = Reason(m_temporary);
      return false;
    }
    bytes += n;
    count -= static_cast<size_t>(n);
  }
  return true;
}

// Sets the time, closes, then renames. On failure m_temporary stays set, so Discard or the
// destructor removes the partial file.
bool OutputFile::Commit(std::optional<int64_t> modified, std::string& error) {
  const int fd = static_cast<int>(m_handle);
  // The first entry is the access time, left as it is; the 0 fallback is never applied, because
  // futimens runs only when modified has a value.
  const struct timespec times[2] = {{0, UTIME_OMIT}, {static_cast<time_t>(modified.value_or(0)), 0}};
  if (modified && futimens(fd, times) != 0) {
    error = Reason(m_temporary);
    return false;
  }
  // Reset before close, because the descriptor must not be closed a second time by Discard even if
  // close reports an error.
  m_handle = -1;
  // Some file systems report a failed write only here, so this is checked before the file gets its
  // final name.
  if (close(fd) != 0) {
    error = Reason(m_temporary);
    return false;
  }
  if (rename(m_temporary.c_str(), m_final.c_str()) != 0) {
    error = Reason(m_final);
    return false;
  }
  m_temporary.clear();
  return true;
}

bool MakeFolder(const std::string& path, std::string& error) {
  if (mkdir(path.c_str(), 0755) == 0) return true;
  // A folder that already exists, or a link to one, counts as success; another kind of file under
  // that name does not.
  if (errno == EEXIST && KindOf(path) == Kind::Folder) return true;
  error = Reason(path);
  return false;
}

bool SetModificationTime(const std::string& path, int64_t modified, std::string& error) {
  const struct timespec times[2] = {{0, UTIME_OMIT}, {static_cast<time_t>(modified), 0}};
  if (utimensat(AT_FDCWD, path.c_str(), times, 0) == 0) return true;
  error = Reason(path);
  return false;
}

std::vector<std::string> Arguments(int argc, char** argv) {
  return std::vector<std::string>(argv, argv + argc);
}

void PrepareStandardStreams() {}

bool StandardErrorIsTerminal() { return isatty(STDERR_FILENO) == 1; }

// The final 0 keeps a TZ the user has already set.
void PrepareLocalZone() { setenv("TZ", ":/etc/localtime", 0); }

// Falls back to the current folder when the link cannot be read, for instance without /proc.
std::string ExecutableFolder() {
  std::error_code error;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
  return error ? std::string(".") : self.parent_path().string();
}

}  // namespace vexa::host::os
