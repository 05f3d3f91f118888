#include "tools/vexafs/image/ImageTree.h"

#include "tools/vexafs/output/EntryFormat.h"
#include "tools/vexafs/commands/Interruption.h"
#include "tools/vexafs/image/JolietNames.h"
#include "tools/vexafs/disk/NameSafety.h"
#include "tools/vexafs/host/RecordedTime.h"
#include "tools/vexafs/output/EscapedText.h"
#include "tools/vexafs/host/StatusMeaning.h"
#include "tools/vexafs/image/PluginStream.h"
#include "tools/vexafs/host/UnlistedFolders.h"

namespace vexa::host {

namespace {

// A disc is read-only; these are the modes a copy taken off it gets.
constexpr mode_t kFolderMode = 0755;
constexpr mode_t kFileMode = 0644;

}  // namespace

bool ImageTree::AddRoot(IVexaFileSystemEntry* root) {
  const EntryInfo info = ReadInfo(root, std::string());
  IsoDir* top = iso_image_get_root(m_image);
  Stamp(reinterpret_cast<IsoNode*>(top), info);
  return AddChildren(root, std::string(), top);
}

bool ImageTree::AddChildren(IVexaFileSystemEntry* folder, const std::string& path, IsoDir* dir) {
  const uint32_t number = m_finder.AddFolder(OwnedEntry(folder->Clone()));
  uint32_t index = 0;
  IVexaFileSystemEntry* child = nullptr;
  const FSStatus first = folder->GetFirstChild(&child);
  if (first != StatusOk) {
    m_report.Fail((path.empty() ? "." : path) + ": cannot list through the plug-in: " + DescribeStatus(first));
    return true;
  }
  if (child == nullptr)
    if (const std::optional<std::string> unlisted = UnlistedFolder(m_diskRoot, path)) m_report.Fail(*unlisted);
  while (child != nullptr) {
    if (!AddEntry(child, path, dir, number, index++)) {
      folder->ReleaseChild(&child);
      return false;
    }
    const FSStatus next = folder->GetNextChild(&child);
    if (next != StatusOk) {
      m_report.Fail((path.empty() ? "." : path) + ": the listing stopped: " + DescribeStatus(next));
      folder->ReleaseChild(&child);
      break;
    }
  }
  return true;
}

bool ImageTree::AddEntry(IVexaFileSystemEntry* entry, const std::string& folderPath, IsoDir* dir,
                         uint32_t folder, uint32_t index) {
  if (Interrupted()) return false;
  EntryInfo info = ReadInfo(entry, std::string());
  info.path = folderPath.empty() ? info.name : folderPath + "/" + info.name;
  // A name that would lead out of its folder is refused with everything below it.
  if (const char* reason = UnsafeNameReason(entry->GetName())) {
    m_report.Fail("unsafe name \"" + Shown(info.name) + "\" in " +
                  (folderPath.empty() ? std::string("the root") : "\"" + Shown(folderPath) + "\"") + " (" +
                  reason + "): left out of the image" + (info.isFolder ? ", with everything below it" : ""));
    return true;
  }
  if (m_notesForJoliet) {
    const std::string change = JolietChange(info.name);
    if (!change.empty()) m_report.Note(info.path + ": " + change + " (Rock Ridge keeps the full name)");
  }
  if (info.isFolder) {
    IsoDir* folder = nullptr;
    const int result = iso_image_add_new_dir(m_image, dir, info.name.c_str(), &folder);
    if (Refused(result, info)) return true;
    Stamp(reinterpret_cast<IsoNode*>(folder), info);
    return AddChildren(entry, info.path, folder);
  }
  IsoStream* stream = NewPluginStream(m_finder, folder, index, info.path, info.size, m_report);
  IsoFile* file = nullptr;
  const int result = iso_image_add_new_file(m_image, dir, info.name.c_str(), stream, &file);
  if (Refused(result, info)) {
    iso_stream_unref(stream);
    return true;
  }
  Stamp(reinterpret_cast<IsoNode*>(file), info);
  iso_node_set_sort_weight(reinterpret_cast<IsoNode*>(file), m_weight--);
  return true;
}

bool ImageTree::Refused(int result, const EntryInfo& info) {
  if (result >= 0) return false;
  m_report.Fail(info.path + ": left out of the image: " + iso_error_to_msg(result));
  return true;
}

void ImageTree::Stamp(IsoNode* node, const EntryInfo& info) {
  iso_node_set_permissions(node, info.isFolder ? kFolderMode : kFileMode);
  struct Stamped {
    const char* what;
    const EntryTime& time;
    void (*set)(IsoNode*, time_t);
  };
  // Rock Ridge has no creation slot that libisofs writes; the creation time goes into the
  // attribute-change slot, the one left.
  const Stamped stamps[] = {{"modification", info.modified, iso_node_set_mtime},
                            {"access", info.accessed, iso_node_set_atime},
                            {"creation", info.created, iso_node_set_ctime}};
  const std::string shown = info.path.empty() ? "." : info.path;
  m_preEpoch.Check(info.modified, info.path);
  for (const Stamped& stamp : stamps) {
    int64_t seconds = 0;
    if (stamp.time.status != StatusOk)
      m_report.Fail(shown + ": no " + stamp.what + " time from the plug-in: " + DescribeStatus(stamp.time.status));
    else if (!RecordedInstant(stamp.time.value, seconds))
      m_report.Fail(shown + ": " + stamp.what + " time " + FormatTime(stamp.time.value) + " cannot be represented");
    else
      stamp.set(node, static_cast<time_t>(seconds));
  }
}

}  // namespace vexa::host
