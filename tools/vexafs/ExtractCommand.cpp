// extract: the whole tree copied through the plug-in into a destination folder, as a host
// puts it on a disc, with the modification times of the entries. This thread walks the tree,
// makes the folders and opens each file through the plug-in; CopyLanes copy the files.
// Folder times are set last, once no file is written into them any more.
#include <optional>
#include "tools/vexafs/CommandSupport.h"
#include "tools/vexafs/CopyLanes.h"
#include "tools/vexafs/EntryFormat.h"
#include "tools/vexafs/FileContent.h"
#include "tools/vexafs/Interruption.h"
#include "tools/vexafs/OsAccess.h"
#include "tools/vexafs/StatusText.h"

namespace vexa::host {

namespace {

constexpr size_t kLanes = 3;

struct FolderTime {
  std::string path;
  int64_t modified;
};

class Extractor {
 public:
  Extractor(const std::string& destination, CopyLanes& lanes) : m_destination(destination), m_lanes(lanes) {}

  // Copies a folder node's children below target and notes target's time; false when
  // interrupted.
  bool CopyFolder(const EntryNode& folder, const std::string& target) {
    for (const EntryNode& child : folder.children) {
      if (Interrupted()) return false;
      const std::string path = os::Join(m_destination, child.info.path);
      std::string error;
      if (child.info.isFolder) {
        if (!os::MakeFolder(path, error))
          Fail(error);
        else if (!CopyFolder(child, path))
          return false;
      } else if (!CopyFile(child, path)) {
        return false;
      }
    }
    if (const std::optional<int64_t> seconds = Modified(folder)) m_folderTimes.push_back({target, *seconds});
    return true;
  }

  // Call after the writer has finished.
  void SetFolderTimes() {
    std::string error;
    for (const FolderTime& folder : m_folderTimes)
      if (!os::SetModificationTime(folder.path, folder.modified, error)) Fail(error);
  }

  bool failed() const { return m_failed; }

 private:
  void Fail(const std::string& message) {
    PrintError(message);
    m_failed = true;
  }

  std::optional<int64_t> Modified(const EntryNode& node) {
    int64_t seconds = 0;
    if (node.info.modified.status != StatusOk)
      Fail(node.info.path + ": no modification time from the plug-in: " + DescribeStatus(node.info.modified.status));
    else if (!ToUnixSeconds(node.info.modified.value, seconds))
      Fail(node.info.path + ": modification time " + FormatTime(node.info.modified.value) + " cannot be represented");
    else
      return seconds;
    return std::nullopt;
  }

  // False only when interrupted; other failures are reported and the copy goes on.
  bool CopyFile(const EntryNode& node, const std::string& target) {
    FSStatus status = StatusOk;
    OwnedHandle handle = OpenThroughPlugin(node.entry, status);
    if (!handle) {
      Fail(node.info.path + ": cannot open through the plug-in: " + DescribeStatus(status));
      return true;
    }
    m_lanes.Copy(std::move(handle), target, node.info.path, Modified(node));
    return !Interrupted();
  }

  std::string m_destination;
  CopyLanes& m_lanes;
  std::vector<FolderTime> m_folderTimes;
  bool m_failed = false;
};

void Totals(const EntryNode& node, uint64_t& bytes, uint64_t& files) {
  for (const EntryNode& child : node.children) {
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
  const std::string target = os::AbsolutePath(destination);
  if (!os::MakeFolder(target, error)) {
    PrintError(error);
    return 1;
  }
  EntryNode root = RootNode(session.root());
  ReadTree(root);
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
