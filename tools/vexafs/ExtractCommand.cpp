// extract: the whole tree copied through the plug-in into a destination folder, as a host
// puts it on a disc, with the modification times of the entries. This thread walks the tree,
// makes the folders and opens each file through the plug-in; CopyLanes copy the files.
// Folder times are set last, once no file is written into them any more.
#include <optional>
#include "tools/vexafs/CommandSupport.h"
#include "tools/vexafs/CopyLanes.h"
#include "tools/vexafs/EntryFormat.h"
#include "tools/vexafs/FileContent.h"
#include "tools/vexafs/FolderCycles.h"
#include "tools/vexafs/Interruption.h"
#include "tools/vexafs/NameSafety.h"
#include "tools/vexafs/ShownText.h"
#include "tools/vexafs/Destination.h"
#include "tools/vexafs/OsAccess.h"
#include "tools/vexafs/StatusText.h"

namespace vexa::host {

namespace {

constexpr size_t kLanes = 3;

struct FolderTime {
  std::vector<std::string> names;  // from the destination down to the folder
  int64_t modified;
};

class Extractor {
 public:
  Extractor(const os::DestinationFolder& destination, CopyLanes& lanes) : m_destination(destination), m_lanes(lanes) {}

  // Copies a folder node's children into target and notes target's time; false when
  // interrupted.
  bool CopyFolder(const EntryNode& folder, const os::DestinationFolder& target) {
    for (const EntryNode& child : folder.children) {
      if (Interrupted()) return false;
      if (RefuseUnsafe(folder, child)) continue;
      std::string error;
      if (child.info.isFolder) {
        os::DestinationFolder made;
        if (!target.OpenChild(child.info.name, true, made, error)) {
          Fail(error);
          continue;
        }
        m_names.push_back(child.info.name);
        const bool copied = CopyFolder(child, made);
        m_names.pop_back();
        if (!copied) return false;
      } else if (!CopyFile(child, target)) {
        return false;
      }
    }
    if (const std::optional<int64_t> seconds = Modified(folder)) m_folderTimes.push_back({m_names, *seconds});
    return true;
  }

  // Call after the writer has finished. Each folder is found again from the destination,
  // name by name, following no link; the folders on the way stay open for the next one
  // (the times come children first, so neighbours share their way down).
  void SetFolderTimes() {
    std::vector<os::DestinationFolder> way{m_destination};  // way[i]: i names below
    std::vector<std::string> names;
    std::string error;
    for (const FolderTime& time : m_folderTimes) {
      size_t common = 0;
      while (common < names.size() && common < time.names.size() && names[common] == time.names[common]) ++common;
      way.resize(common + 1);
      names.resize(common);
      bool found = true;
      for (size_t i = common; found && i < time.names.size(); ++i) {
        os::DestinationFolder next;
        found = way.back().OpenChild(time.names[i], false, next, error);
        if (found) {
          way.push_back(next);
          names.push_back(time.names[i]);
        }
      }
      if (!found || !way.back().SetModificationTime(time.modified, error)) Fail(error);
    }
  }

  bool failed() const { return m_failed; }

 private:
  void Fail(const std::string& message) {
    PrintError(message);
    m_failed = true;
  }

  // A name that would lead out of its folder is refused with everything below it.
  bool RefuseUnsafe(const EntryNode& folder, const EntryNode& child) {
    const char* reason = UnsafeNameReason(child.entry->GetName());
    if (reason == nullptr) return false;
    Fail("unsafe name \"" + Shown(child.info.name) + "\" in " +
         (folder.info.path.empty() ? std::string("the root") : "\"" + Shown(folder.info.path) + "\"") + " (" +
         reason + "): not extracted" + (child.info.isFolder ? ", nor anything below it" : ""));
    return true;
  }

  std::optional<int64_t> Modified(const EntryNode& node) {
    int64_t seconds = 0;
    if (node.info.modified.status != StatusOk)
      Fail(Shown(node.info.path) + ": no modification time from the plug-in: " + DescribeStatus(node.info.modified.status));
    else if (!ToUnixSeconds(node.info.modified.value, seconds))
      Fail(Shown(node.info.path) + ": modification time " + FormatTime(node.info.modified.value) + " cannot be represented");
    else
      return seconds;
    return std::nullopt;
  }

  // False only when interrupted; other failures are reported and the copy goes on.
  bool CopyFile(const EntryNode& node, const os::DestinationFolder& target) {
    FSStatus status = StatusOk;
    OwnedHandle handle = OpenThroughPlugin(node.entry, status);
    if (!handle) {
      Fail(Shown(node.info.path) + ": cannot open through the plug-in: " + DescribeStatus(status));
      return true;
    }
    m_lanes.Copy(std::move(handle), target, node.info.name, node.info.path, Modified(node));
    return !Interrupted();
  }

  os::DestinationFolder m_destination;
  CopyLanes& m_lanes;
  std::vector<std::string> m_names;  // of the folder being copied, below the destination
  std::vector<FolderTime> m_folderTimes;
  bool m_failed = false;
};

void Totals(const EntryNode& node, uint64_t& bytes, uint64_t& files) {
  for (const EntryNode& child : node.children) {
    if (!IsSafeName(child.entry->GetName())) continue;
    if (child.info.isFolder) {
      Totals(child, bytes, files);
    } else {
      bytes += child.info.size;
      ++files;
    }
  }
}

}  // namespace

int RunExtract(const CommonOptions& options, const std::string& folder, const std::string& destination) {
  HostSession session;
  if (!OpenFolder(options, folder, session)) return 1;
  std::string error;
  os::DestinationFolder target;
  if (!target.Open(os::AbsolutePath(destination), true, error)) {
    PrintError(error);
    return 1;
  }
  EntryNode root = RootNode(session.root());
  ReadTree(root);
  NoteCutFolders(root, os::AbsolutePath(folder));
  uint64_t bytes = 0;
  uint64_t files = 0;
  Totals(root, bytes, files);

  WatchForInterruption();
  Progress progress("extracted", bytes, files, os::StandardErrorIsTerminal());
  CopyLanes lanes(progress, kLanes);
  Extractor extractor(target, lanes);
  const bool walked = extractor.CopyFolder(root, target);
  const bool written = lanes.Finish();
  if (!walked || Interrupted()) {
    PrintError("interrupted; the file being written was removed");
    return 130;
  }
  extractor.SetFolderTimes();
  progress.Finish();
  return extractor.failed() || !written ? 1 : 0;
}

}  // namespace vexa::host
