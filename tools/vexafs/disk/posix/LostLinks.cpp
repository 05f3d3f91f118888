/*
 * Reports the symbolic links in a folder that cannot be followed to a target, telling loops from
 * other failures; a folder that cannot be opened reports nothing.
 */
#include "tools/vexafs/disk/LostLinks.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include "tools/vexafs/disk/posix/LongPath.h"

namespace vexafs::os {

void ForEachLostLink(const std::string& path, const std::function<void(const std::string& name, bool loop)>& visit) {
  const NearPath near(path);
  const int fd = near.Opened() ? openat(near.at(), near.rest(), O_RDONLY | O_DIRECTORY | O_CLOEXEC) : -1;
  DIR* folder = fd < 0 ? nullptr : fdopendir(fd);
  if (folder == nullptr) {
    if (fd >= 0) close(fd);
    return;
  }
  while (const dirent* item = readdir(folder)) {
    // Some file systems give no entry type, so DT_UNKNOWN is examined as well.
    if (item->d_type != DT_LNK && item->d_type != DT_UNKNOWN) continue;
    struct stat info;
    if (fstatat(dirfd(folder), item->d_name, &info, 0) == 0) continue;
    // Taken now, because the next fstatat may overwrite errno.
    const bool loop = errno == ELOOP;
    if (fstatat(dirfd(folder), item->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISLNK(info.st_mode)) continue;
    visit(item->d_name, loop);
  }
  closedir(folder);
}

}  // namespace vexafs::os
