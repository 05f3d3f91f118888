// The system's file interfaces natively: POSIX calls, with std::filesystem for path forms.
#include "tools/vexafs/disk/OsAccess.h"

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

Kind KindOfMode(mode_t mode) {
  if (S_ISDIR(mode)) return Kind::Folder;
  if (S_ISREG(mode)) return Kind::File;
  return Kind::Other;
}

}  // namespace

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
  if (stat(path.c_str(), &info) != 0) {
    entry.kind = Kind::Missing;
    return entry;
  }
  entry.kind = KindOfMode(info.st_mode);
  entry.size = static_cast<uint64_t>(info.st_size);
  entry.modified = static_cast<int64_t>(info.st_mtim.tv_sec);
  entry.identity = FolderIdentity{static_cast<uint64_t>(info.st_dev), static_cast<uint64_t>(info.st_ino)};
  return entry;
}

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
    if (std::strcmp(item->d_name, ".") == 0 || std::strcmp(item->d_name, "..") == 0) continue;
    // A link that leads nowhere (or only to links) is left out: Windows does not list it either.
    struct stat info;
    const bool mayBeLink = item->d_type == DT_LNK || item->d_type == DT_UNKNOWN;
    if (mayBeLink && fstatat(dirfd(folder), item->d_name, &info, 0) != 0 &&
        fstatat(dirfd(folder), item->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(info.st_mode))
      continue;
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

std::vector<std::string> Arguments(int argc, char** argv) {
  return std::vector<std::string>(argv, argv + argc);
}

void PrepareStandardStreams() {}

bool StandardErrorIsTerminal() { return isatty(STDERR_FILENO) == 1; }

void PrepareLocalZone() { setenv("TZ", ":/etc/localtime", 0); }

std::string ExecutableFolder() {
  std::error_code error;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
  return error ? std::string(".") : self.parent_path().string();
}

}  // namespace vexa::host::os
