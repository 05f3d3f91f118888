#include "tools/vexafs/image/LostLinks.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <cerrno>
#include <cstring>
#include "tools/vexafs/output/EscapedText.h"

namespace vexafs::image {

void NoteLostLinks(const std::string& diskFolder, const std::string& path, ImageReport& report) {
  DIR* folder = opendir(diskFolder.c_str());
  if (folder == nullptr) return;  // the plug-in's listing reports what cannot be listed
  while (dirent* item = readdir(folder)) {
    if (item->d_type != DT_LNK && item->d_type != DT_UNKNOWN) continue;
    struct stat info;
    if (fstatat(dirfd(folder), item->d_name, &info, 0) == 0) continue;
    const bool loop = errno == ELOOP;
    if (fstatat(dirfd(folder), item->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISLNK(info.st_mode)) continue;
    const std::string shown = output::Shown(path.empty() ? std::string(item->d_name) : path + "/" + item->d_name);
    report.Note(shown + (loop ? ": a link in a loop of links" : ": a link that leads nowhere") +
                "; the host does not see it, left out of the image");
  }
  closedir(folder);
}

}  // namespace vexafs::image
