#include "tools/vexafs/image/ImageTree.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <tuple>
#include <unordered_set>
#include "tools/vexafs/disk/OsAccess.h"
#include "tools/vexafs/output/EntryFormat.h"
#include "tools/vexafs/commands/Interruption.h"
#include "tools/vexafs/disk/NameSafety.h"
#include "tools/vexafs/host/RecordedTime.h"
#include "tools/vexafs/output/EscapedText.h"
#include "tools/vexafs/host/StatusMeaning.h"
#include "tools/vexafs/image/CutCharacters.h"
#include "tools/vexafs/image/LostLinks.h"
#include "tools/vexafs/image/PluginStream.h"
#include "tools/vexafs/commands/UnlistedFolders.h"

namespace vexafs::image {

namespace {

// The host's entries carry no permissions, only the folder flag: these are the modes of its
// view, and those a copy taken off the disc gets.
constexpr mode_t kFolderMode = 0755;
constexpr mode_t kFileMode = 0644;
constexpr mode_t kPermissionBits = 0777;

}  // namespace

bool ImageTree::AddRoot(IVexaFileSystemEntry* root) {
  const host::EntryInfo info = host::ReadInfo(root, std::string());
  IsoDir* top = iso_image_get_root(m_image);
  Stamp(reinterpret_cast<IsoNode*>(top), info);
  m_walked.entries.push_back(WalkedEntry{0, std::string(), true, false});
  // Without recursion: each level holds the children of one folder on the current path, and
  // the next subfolder of the deepest level is entered, so the depth is bounded by memory
  // alone, not by the stack.
  std::vector<Level> levels(1);
  if (!AddChildren(root, std::string(), top, 1, 0, levels.back().children)) return false;
  while (!levels.empty()) {
    const size_t depth = levels.size();  // of the deepest level's children: 1 for the root's
    Level& level = levels.back();
    while (level.next < level.children.size() && level.children[level.next].dir == nullptr) ++level.next;
    if (level.next == level.children.size()) {
      levels.pop_back();
      continue;
    }
    Child& child = level.children[level.next++];
    m_cuts.Folder(depth, child.info.path, true);
    const host::OwnedEntry folder = std::move(child.folder);
    const std::string path = child.info.path;
    IsoDir* const dir = child.dir;
    const uint32_t entry = child.entry;
    levels.emplace_back();  // (child and level are not used past this)
    if (!AddChildren(folder.get(), path, dir, depth + 1, entry, levels.back().children)) return false;
  }
  MarkSharedContent();
  return true;
}

void ImageTree::NameForImage(std::vector<Child>& children) {
  std::unordered_set<std::string> taken;
  for (Child& child : children) {
    child.imageName = WithoutCutCharacter(child.info.name);
    taken.insert(child.info.name);
  }
  for (Child& child : children) {
    if (child.imageName == child.info.name) continue;
    const std::string mapped = child.imageName;
    for (unsigned number = 2; taken.count(child.imageName) != 0; ++number)
      child.imageName = mapped + "~" + std::to_string(number);
    taken.insert(child.imageName);
  }
}

void ImageTree::FindDiskFiles(const std::string& path, std::vector<Child>& children) {
  int folder = -1;
  for (Child& child : children) {
    if (child.info.isFolder || child.info.size == 0) continue;
    if (folder < 0 && (folder = open(os::Join(m_diskRoot, path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) < 0)
      return;  // nothing known: each file keeps a content of its own
    struct stat disk;
    if (fstatat(folder, child.info.name.c_str(), &disk, 0) == 0 && S_ISREG(disk.st_mode))
      child.disk = DiskFile{disk.st_dev, disk.st_ino};
  }
  if (folder >= 0) close(folder);
}

void ImageTree::MarkSharedContent() {
  std::sort(m_diskFiles.begin(), m_diskFiles.end(), [](const auto& a, const auto& b) {
    return std::tie(a.first.device, a.first.inode, a.second) < std::tie(b.first.device, b.first.inode, b.second);
  });
  std::vector<bool> shared(m_walked.entries.size(), false);
  uint64_t others = 0;  // files beyond the first of each content
  for (size_t i = 1; i < m_diskFiles.size(); ++i) {
    const DiskFile& a = m_diskFiles[i - 1].first;
    const DiskFile& b = m_diskFiles[i].first;
    if (a.device != b.device || a.inode != b.inode) continue;
    shared[m_diskFiles[i - 1].second] = shared[m_diskFiles[i].second] = true;
    ++others;
  }
  // The writer reads each content once: the files counted as written are fewer.
  if (others > 0)
    m_report.Note(std::to_string(others) + (others == 1 ? " file is" : " files are") +
                  " one file on disk with another (hard links, or links to one file): the image stores the "
                  "content once");
  std::vector<uint32_t> order;
  for (uint32_t e : m_walked.dataOrder) {
    if (shared[e]) m_walked.entries[e].hasData = false;
    else order.push_back(e);
  }
  m_walked.dataOrder.swap(order);
  std::vector<std::pair<DiskFile, uint32_t>>().swap(m_diskFiles);
}

bool ImageTree::AddChildren(IVexaFileSystemEntry* folder, const std::string& path, IsoDir* dir, size_t depth,
                            uint32_t entry, std::vector<Child>& children) {
  const uint32_t number = m_finder.AddFolder(host::OwnedEntry(folder->Clone()));
  if (!ReadChildren(folder, path, children)) return false;
  // A folder the plug-in shows empty may be one of its ancestors: noted, and its links are
  // those already noted there.
  const bool cut = children.empty() && depth > 1 && m_cuts.Empty(depth - 1, path);
  if (!cut) NoteLostLinks(os::Join(m_diskRoot, path), path, m_report);
  const int listed = children.empty() ? 0 : static_cast<int>(children.back().index) + 1;  // refused ones too
  FindDiskFiles(path, children);
  NameForImage(children);
  // libisofs keeps a folder's entries in a list sorted by name and seeks each new entry's
  // place from the front: added from the last name back, each goes in at the front at once
  // (in name order a folder of n entries would cost n * n / 2 comparisons).
  std::sort(children.begin(), children.end(),
            [](const Child& a, const Child& b) { return std::strcmp(a.imageName.c_str(), b.imageName.c_str()) > 0; });
  // The writer takes the files by falling weight: this folder's in the order of its
  // listing, then those below it, as FileFinder lists them again.
  const int base = m_weight;
  for (Child& child : children) AddEntry(child, dir, number, base - static_cast<int>(child.index));
  m_weight = base - listed;
  std::sort(children.begin(), children.end(), [](const Child& a, const Child& b) { return a.index < b.index; });
  for (Child& child : children) {
    if (!child.added) continue;
    child.entry = static_cast<uint32_t>(m_walked.entries.size());
    const bool hasData = !child.info.isFolder && child.info.size > 0;
    m_walked.entries.push_back(WalkedEntry{entry, child.info.name, child.info.isFolder, hasData, child.info.size});
    if (child.imageName != child.info.name) m_walked.held.emplace(child.entry, child.imageName);
    if (hasData) m_walked.dataOrder.push_back(child.entry);
    if (child.disk) m_diskFiles.emplace_back(*child.disk, child.entry);
  }
  return true;
}

bool ImageTree::ReadChildren(IVexaFileSystemEntry* folder, const std::string& path, std::vector<Child>& children) {
  const std::string shown = path.empty() ? "." : path;
  IVexaFileSystemEntry* child = nullptr;
  const FSStatus first = folder->GetFirstChild(&child);
  if (first != StatusOk) {
    m_report.Fail(shown + ": cannot list through the plug-in: " + host::DescribeStatus(first));
    return true;
  }
  if (child == nullptr)
    if (const std::optional<std::string> unlisted = commands::UnlistedFolder(m_diskRoot, path)) m_report.Fail(*unlisted);
  for (uint32_t index = 0; child != nullptr; ++index) {
    if (commands::Interrupted()) {
      folder->ReleaseChild(&child);
      return false;
    }
    Child read;
    read.info = host::ReadInfo(child, std::string());
    read.info.path = path.empty() ? read.info.name : path + "/" + read.info.name;
    read.index = index;
    // A name that would lead out of its folder is refused with everything below it.
    if (const char* reason = os::UnsafeNameReason(child->GetName())) {
      m_report.Fail("unsafe name \"" + output::Shown(read.info.name) + "\" in " +
                    (path.empty() ? std::string("the root") : "\"" + output::Shown(path) + "\"") + " (" + reason +
                    "): left out of the image" + (read.info.isFolder ? ", with everything below it" : ""));
    } else {
      if (read.info.isFolder) read.folder.reset(child->Clone());
      children.push_back(std::move(read));
    }
    const FSStatus next = folder->GetNextChild(&child);
    if (next != StatusOk) {
      m_report.Fail(shown + ": the listing stopped: " + host::DescribeStatus(next));
      folder->ReleaseChild(&child);
      break;
    }
  }
  return true;
}

void ImageTree::AddEntry(Child& child, IsoDir* dir, uint32_t folder, int weight) {
  const host::EntryInfo& info = child.info;
  if (info.isFolder) {
    IsoDir* made = nullptr;
    if (Refused(iso_image_add_new_dir(m_image, dir, child.imageName.c_str(), &made), info)) return;
    Stamp(reinterpret_cast<IsoNode*>(made), info);
    child.dir = made;
    child.added = true;
    return;
  }
  IsoStream* stream = NewPluginStream(m_finder, folder, child.index, info.path, info.size, child.disk, m_report);
  IsoFile* file = nullptr;
  if (Refused(iso_image_add_new_file(m_image, dir, child.imageName.c_str(), stream, &file), info)) {
    iso_stream_unref(stream);
    return;
  }
  Stamp(reinterpret_cast<IsoNode*>(file), info);
  iso_node_set_sort_weight(reinterpret_cast<IsoNode*>(file), weight);
  child.added = true;
}

// With --disk-modes, the permission bits of the entry on disk (through links, as the plug-in
// follows them); set-id and sticky bits are left out.
mode_t ImageTree::Mode(const host::EntryInfo& info) {
  const mode_t hostView = info.isFolder ? kFolderMode : kFileMode;
  if (!m_diskModes) return hostView;
  struct stat disk = {};
  if (stat(os::Join(m_diskRoot, info.path).c_str(), &disk) != 0) {
    m_report.Note((info.path.empty() ? std::string(".") : output::Shown(info.path)) + ": no mode on disk (" +
                  std::strerror(errno) + "); the image gives it " + (info.isFolder ? "0755" : "0644"));
    return hostView;
  }
  return disk.st_mode & kPermissionBits;
}

bool ImageTree::Refused(int result, const host::EntryInfo& info) {
  if (result >= 0) return false;
  m_report.Fail(info.path + ": left out of the image: " + iso_error_to_msg(result));
  return true;
}

void ImageTree::Stamp(IsoNode* node, const host::EntryInfo& info) {
  iso_node_set_permissions(node, Mode(info));
  struct Stamped {
    const char* what;
    const host::EntryTime& time;
    void (*set)(IsoNode*, time_t);
    bool access;
  };
  // Rock Ridge has no creation slot that libisofs writes; the creation time goes into the
  // attribute-change slot, the one left.
  const Stamped stamps[] = {{"modification", info.modified, iso_node_set_mtime, false},
                            {"access", info.accessed, iso_node_set_atime, true},
                            {"creation", info.created, iso_node_set_ctime, false}};
  const std::string shown = info.path.empty() ? "." : info.path;
  m_preEpoch.Check(info.modified, info.path);
  for (const Stamped& stamp : stamps) {
    int64_t seconds = 0;
    if (stamp.time.status != StatusOk)
      m_report.Fail(shown + ": no " + stamp.what + " time from the plug-in: " + host::DescribeStatus(stamp.time.status));
    else if (!host::RecordedInstant(stamp.time.value, seconds))
      m_report.Fail(shown + ": " + stamp.what + " time " + output::FormatTime(stamp.time.value) + " cannot be represented");
    else
      stamp.set(node, static_cast<time_t>(stamp.access ? m_limits.RecordedAccess(seconds, shown)
                                                        : m_limits.Recorded(seconds, shown)));
  }
}

}  // namespace vexafs::image
