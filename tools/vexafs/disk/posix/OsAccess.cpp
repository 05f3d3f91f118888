// The system's file interfaces natively: POSIX calls, with std::filesystem for path forms.
#include "tools/vexafs/disk/OsAccess.h"
#include "tools/vexafs/disk/posix/SystemError.h"
#include "tools/vexafs/disk/posix/LongPath.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstring>
#include <filesystem>

namespace vexafs::os {

namespace {


// The callers' stat calls follow links, so a link is judged by its target; devices, FIFOs and
// sockets become Other.
Kind KindOfMode(mode_t mode) {
  if (S_ISDIR(mode)) return Kind::Folder;
  if (S_ISREG(mode)) return Kind::File;
  return Kind::Other;
}

// A folder opened for listing, whatever the length of its path; null with errno set.
DIR* OpenFolder(const std::string& path) {
  const NearPath near(path);
  const int fd = near.Opened() ? openat(near.at(), near.rest(), O_RDONLY | O_DIRECTORY | O_CLOEXEC) : -1;
  if (fd < 0) return nullptr;
  DIR* folder = fdopendir(fd);
  // On success the stream owns fd and closedir closes it; on failure it is still ours.
  if (folder == nullptr) close(fd);
  return folder;
}

}  // namespace

std::string AbsolutePath(const std::string& path) {
  std::error_code error;
  std::filesystem::path absolute = std::filesystem::absolute(path, error);
  if (error) return path;
  // Works on the text alone: "/x/a/../c/" becomes "/x/c/" and then loses its slash, and a ".."
  // after a link drops the link's name without following it. The loop below keeps a lone "/".
  std::string text = absolute.lexically_normal().string();
  while (text.size() > 1 && text.back() == '/') text.pop_back();
  return text;
}

Kind KindOf(const std::string& path) { return Describe(path).kind; }

// Removes a link itself, not its target; a file already gone gives false as well.
bool RemoveFile(const std::string& path) { return unlink(path.c_str()) == 0; }

DiskEntry Describe(const std::string& path) {
  DiskEntry entry;
  struct stat info;
  const NearPath near(path);
  // Any failure counts as Missing, so a link leading nowhere or a folder that may not be searched
  // looks the same as no entry.
  if (!near.Opened() || fstatat(near.at(), near.rest(), &info, 0) != 0) {
    entry.kind = Kind::Missing;
    return entry;
  }
  entry.kind = KindOfMode(info.st_mode);
  entry.size = static_cast<uint64_t>(info.st_size);
  // Whole seconds only; StampOf keeps the nanoseconds for comparing.
  entry.modified = static_cast<int64_t>(info.st_mtim.tv_sec);
  entry.identity = FolderIdentity{static_cast<uint64_t>(info.st_dev), static_cast<uint64_t>(info.st_ino)};
  return entry;
}

namespace {

// Seconds and nanoseconds as one tick count. Stamps are only compared for equality, and a
// file may carry any stamp (years past 2262 too), so the count wraps as unsigned arithmetic
// does instead of overflowing.
int64_t Ticks(const struct timespec& time) {
  constexpr uint64_t kNanoseconds = 1000000000;
  return static_cast<int64_t>(static_cast<uint64_t>(time.tv_sec) * kNanoseconds + static_cast<uint64_t>(time.tv_nsec));
}

FileStamp StampOfInfo(const struct stat& info) {
  FileStamp stamp;
  stamp.size = static_cast<uint64_t>(info.st_size);
  stamp.modified = Ticks(info.st_mtim);
  // The change time also moves when a program sets the modification time back, so such an edit
  // still alters the stamp.
  stamp.changed = Ticks(info.st_ctim);
  // As cp --sparse=auto judges it: fewer 512-byte blocks than the size needs.
  stamp.sparse = S_ISREG(info.st_mode) && static_cast<uint64_t>(info.st_blocks) * 512 < stamp.size;
  return stamp;
}

}  // namespace

std::optional<FileStamp> StampOf(const std::string& path) {
  struct stat info;
  const NearPath near(path);
  if (!near.Opened() || fstatat(near.at(), near.rest(), &info, 0) != 0) return std::nullopt;
  return StampOfInfo(info);
}

// Empty for a regular file or folder, and also when the path cannot be examined.
std::string SpecialKindName(const std::string& path) {
  struct stat info;
  if (stat(path.c_str(), &info) != 0) return std::string();
  if (S_ISFIFO(info.st_mode)) return "a FIFO";
  if (S_ISCHR(info.st_mode)) return "a character device";
  if (S_ISBLK(info.st_mode)) return "a block device";
  if (S_ISSOCK(info.st_mode)) return "a socket";
  return std::string();
}

std::string Join(const std::string& folder, const std::string& relative) {
  if (relative.empty()) return folder;
  if (!folder.empty() && folder.back() == '/') return folder + relative;
  return folder + "/" + relative;
}

// The name passed to visit points into the directory stream's buffer, so a visitor that keeps it
// must copy it, as LeftoversOf does. Names come in the order readdir gives them, unsorted.
bool ForEachName(const std::string& path, std::string& error, const std::function<void(std::string_view)>& visit) {
  DIR* folder = OpenFolder(path);
  if (folder == nullptr) {
    error = Reason(path);
    return false;
  }
  while (dirent* item = readdir(folder)) {
    if (std::strcmp(item->d_name, ".") == 0 || std::strcmp(item->d_name, "..") == 0) continue;
    // A link that leads nowhere (or only to links) is left out: Windows does not list it either.
    struct stat info;
    const bool mayBeLink = item->d_type == DT_LNK || item->d_type == DT_UNKNOWN;
    // The first call follows the link and the second does not: only an entry that fails the first
    // and is a link is skipped. Another entry that cannot be examined is still visited.
    if (mayBeLink && fstatat(dirfd(folder), item->d_name, &info, 0) != 0 &&
        fstatat(dirfd(folder), item->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(info.st_mode))
      continue;
    visit(item->d_name);
  }
  closedir(folder);
  return true;
}

// Tries the folder on its first real entry only. Reading names needs read permission but examining
// an entry needs search permission, so a folder can open and still fail here.
bool CanList(const std::string& path, std::string& reason) {
  DIR* folder = OpenFolder(path);
  if (folder == nullptr) {
    reason = std::strerror(errno);
    return false;
  }
  int error = 0;
  for (;;) {
    // readdir returns null both at the end and on an error; only errno tells them apart, so it is
    // cleared before each call.
    errno = 0;
    const dirent* item = readdir(folder);
    if (item == nullptr) {
      error = errno;
      break;
    }
    if (std::strcmp(item->d_name, ".") == 0 || std::strcmp(item->d_name, "..") == 0) continue;
    struct stat info;
    // ENOENT is no failure: the entry may have been removed since it was read.
    if (fstatat(dirfd(folder), item->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0 && errno != ENOENT) error = errno;
    break;
  }
  closedir(folder);
  if (error != 0) reason = std::strerror(error);
  return error == 0;
}

// Counts the UTF-16 units the path takes behind a drive prefix, from its UTF-8 bytes. "/é" gives 2
// + 1 + 1 = 4, as the second byte of "é" is a continuation byte and adds nothing; a four-byte
// character adds 2.
size_t SystemPathLength(const std::string& path) {
  size_t units = 2;  // "Z:"
  for (const char c : path) {
    const unsigned char byte = static_cast<unsigned char>(c);
    if ((byte & 0xC0) != 0x80) ++units;  // a character begins
    if (byte >= 0xF0) ++units;           // beyond the Basic Multilingual Plane: a surrogate pair
  }
  return units;
}

InputFile::~InputFile() {
  if (m_handle >= 0) close(static_cast<int>(m_handle));
}

bool InputFile::Open(const std::string& path, std::string& error) {
  const NearPath near(path);
  // near must live until openat returns, since its destructor closes the folder the call is
  // relative to; the new descriptor does not depend on it.
  const int fd = near.Opened() ? openat(near.at(), near.rest(), O_RDONLY | O_CLOEXEC) : -1;
  if (fd < 0) {
    error = Reason(path);
    return false;
  }
  m_handle = fd;
  return true;
}

std::string OpenProblem(const std::string& path) {
  const NearPath near(path);
  // O_NONBLOCK keeps a FIFO without a writer from blocking the test, and O_NOCTTY keeps a terminal
  // from becoming the controlling one.
  const int fd = near.Opened() ? openat(near.at(), near.rest(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC) : -1;
  if (fd < 0) return std::strerror(errno);
  close(fd);
  return std::string();
}

// May return fewer bytes than asked for, and 0 at the end of the file; only an interrupted call is
// repeated. Unlike in Open, error holds the system's reason without the path.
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

std::optional<FileStamp> InputFile::Stamp() const {
  struct stat info;
  // Asks the open descriptor, so the stamp belongs to the file being read even if its path now
  // names another.
  if (fstat(static_cast<int>(m_handle), &info) != 0) return std::nullopt;
  return StampOfInfo(info);
}

std::vector<std::string> Arguments(int argc, char** argv) {
  return std::vector<std::string>(argv, argv + argc);
}

// The final 0 leaves a TZ already set in the environment in force.
void PrepareLocalZone() { setenv("TZ", ":/etc/localtime", 0); }

std::string ExecutableFolder() {
  std::error_code error;
  // This link leads to the running executable, so neither the current folder nor the way the
  // program was started matters.
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
  return error ? std::string(".") : self.parent_path().string();
}

}  // namespace vexafs::os
