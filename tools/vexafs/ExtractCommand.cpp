// extract: the whole tree copied through the plug-in into a destination folder, as a host
// puts it on a disc, with the modification times of the entries. This thread walks the tree
// as the plug-in lists it (holding the listings of the folders on the current path only),
// makes the folders and opens each file through the plug-in; CopyLanes copy the files. A
// folder's time is set once its last file is in place and the walk has left it.
#include <atomic>
#include <memory>
#include <optional>
#include "tools/vexafs/CommandSupport.h"
#include "tools/vexafs/CopyLanes.h"
#include "tools/vexafs/EntryFormat.h"
#include "tools/vexafs/FileContent.h"
#include "tools/vexafs/Interruption.h"
#include "tools/vexafs/OsAccess.h"
#include "tools/vexafs/StatusText.h"
#include "tools/vexafs/Text.h"

namespace vexa::host {

namespace {

constexpr size_t kLanes = 3;

// Sets a copied folder's modification time when the last holder lets go: the walk, once it
// has left the folder, and each copy lane, once the file it writes there is in place.
class FolderTime {
 public:
  FolderTime(std::string path, std::optional<int64_t> modified, std::atomic<bool>& failed)
      : m_path(std::move(path)), m_modified(modified), m_failed(failed) {}
  ~FolderTime() {
    std::string error;
    if (m_modified && !Interrupted() && !os::SetModificationTime(m_path, *m_modified, error)) {
      PrintError(error);
      m_failed = true;
    }
  }
  FolderTime(const FolderTime&) = delete;
  FolderTime& operator=(const FolderTime&) = delete;

 private:
  std::string m_path;
  std::optional<int64_t> m_modified;
  std::atomic<bool>& m_failed;
};

class Extractor {
 public:
  Extractor(const std::string& destination, CopyLanes& lanes) : m_destination(destination), m_lanes(lanes) {}

  // Copies folder's children below target, whose time becomes modified; false when
  // interrupted.
  bool CopyFolder(IVexaFileSystemEntry* folder, const std::string& target, std::optional<int64_t> modified) {
    const auto time = std::make_shared<FolderTime>(target, modified, m_failed);
    const size_t parentLength = m_path.size();
    IVexaFileSystemEntry* child = nullptr;
    if (folder->GetFirstChild(&child) != StatusOk) return true;
    while (child != nullptr) {
      if (Interrupted()) {
        folder->ReleaseChild(&child);
        return false;
      }
      m_path.resize(parentLength);
      if (parentLength > 0) m_path += '/';
      AppendUtf8(m_path, child->GetName());
      const std::string path = os::Join(m_destination, m_path);
      std::string error;
      if (child->IsFolder() == 0) {
        CopyFile(child, path, time);
      } else if (!os::MakeFolder(path, error)) {
        Fail(error);
      } else if (!CopyFolder(child, path, Modified(child))) {
        folder->ReleaseChild(&child);
        return false;
      }
      if (folder->GetNextChild(&child) != StatusOk) folder->ReleaseChild(&child);
    }
    m_path.resize(parentLength);
    return true;
  }

  // The entry's modification time in seconds since 1970; none (reported) when the plug-in
  // gives none or it cannot be represented.
  std::optional<int64_t> Modified(IVexaFileSystemEntry* entry) {
    FSDateTime time = {};
    const FSStatus status = entry->GetModificationTime(&time);
    int64_t seconds = 0;
    if (status != StatusOk)
      Fail(m_path + ": no modification time from the plug-in: " + DescribeStatus(status));
    else if (!ToUnixSeconds(time, seconds))
      Fail(m_path + ": modification time " + FormatTime(time) + " cannot be represented");
    else
      return seconds;
    return std::nullopt;
  }

  bool failed() const { return m_failed; }

 private:
  void Fail(const std::string& message) {
    PrintError(message);
    m_failed = true;
  }

  void CopyFile(IVexaFileSystemEntry* entry, const std::string& target, const std::shared_ptr<FolderTime>& folder) {
    const std::optional<int64_t> modified = Modified(entry);
    FSStatus status = StatusOk;
    OwnedHandle handle = OpenThroughPlugin(entry, status);
    if (!handle) {
      Fail(m_path + ": cannot open through the plug-in: " + DescribeStatus(status));
      return;
    }
    m_lanes.Copy(std::move(handle), target, m_path, modified, folder);
  }

  std::string m_destination;
  CopyLanes& m_lanes;
  std::string m_path;  // of the entry being copied, relative to the root
  std::atomic<bool> m_failed{false};
};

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

  WatchForInterruption();
  Progress progress("extracted", os::StandardErrorIsTerminal());
  CopyLanes lanes(progress, kLanes);
  Extractor extractor(target, lanes);
  const bool walked = extractor.CopyFolder(session.root(), target, extractor.Modified(session.root()));
  const bool written = lanes.Finish();
  if (!walked || Interrupted()) {
    PrintError("interrupted; the file being written was removed");
    return 130;
  }
  progress.Finish();
  return extractor.failed() || !written ? 1 : 0;
}

}  // namespace vexa::host
