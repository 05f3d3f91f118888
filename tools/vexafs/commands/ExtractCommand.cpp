// extract: the whole tree copied through the plug-in into a destination folder, as a host
// puts it on a disc, with the modification times of the entries. This thread walks the tree
// as the plug-in lists it (holding the listings of the folders on the current path only),
// refuses unsafe names, makes the folders (each relative to its open parent, following no
// link) and opens each file through the plug-in; CopyLanes copy the files. A folder's time
// is set once its last file is in place and the walk has left it. A link on disk that the
// plug-in does not list (it leads nowhere) is named, as cp -rL names it, and a temporary file
// an earlier run left in a destination folder that was there before is named too.
#include <atomic>
#include <memory>
#include <optional>
#include <unordered_map>
#include "tools/vexafs/commands/CommandSupport.h"
#include "tools/vexafs/commands/CopyLanes.h"
#include "tools/vexafs/output/EntryFormat.h"
#include "tools/vexafs/disk/Destination.h"
#include "tools/vexafs/host/FileContent.h"
#include "tools/vexafs/disk/FolderIdentity.h"
#include "tools/vexafs/disk/LostLinks.h"
#include "tools/vexafs/commands/FolderCycles.h"
#include "tools/vexafs/commands/PreEpochStamps.h"
#include "tools/vexafs/commands/Interruption.h"
#include "tools/vexafs/disk/NameSafety.h"
#include "tools/vexafs/disk/OsAccess.h"
#include "tools/vexafs/output/EscapedText.h"
#include "tools/vexafs/host/StatusMeaning.h"
#include "tools/vexafs/disk/SystemNames.h"
#include "tools/vexafs/commands/UnlistedFolders.h"

namespace vexafs::commands {

namespace {

// Sets a copied folder's modification time when the last holder lets go: the walk, once it
// has left the folder, and each copy lane, once the file it writes there is in place.
class FolderTime {
 public:
  FolderTime(const os::DestinationFolder& folder, std::optional<int64_t> modified, std::atomic<bool>& failed)
      : m_folder(folder), m_modified(modified), m_failed(failed) {}
  ~FolderTime() {
    std::string error;
    if (m_modified && !Interrupted() && !m_folder.SetModificationTime(*m_modified, error)) {
      PrintError(error);
      m_failed = true;
    }
  }
  FolderTime(const FolderTime&) = delete;
  FolderTime& operator=(const FolderTime&) = delete;

 private:
  os::DestinationFolder m_folder;  // held open until the time is set
  std::optional<int64_t> m_modified;
  std::atomic<bool>& m_failed;
};

// The names given to the entries of one destination folder where the folder takes names
// that differ only in case as one: the first entry keeps its name, a later one is refused
// rather than written over it (or into it, for a folder).
class CaseClashes {
 public:
  explicit CaseClashes(bool foldsCase) : m_foldsCase(foldsCase) {}
  // Null when name is free, and then it is taken; otherwise the name that holds its place.
  const std::string* Take(const std::string& name) {
    if (!m_foldsCase) return nullptr;
    const auto [place, fresh] = m_taken.emplace(os::CaseKey(name), name);
    return fresh ? nullptr : &place->second;
  }

 private:
  bool m_foldsCase;
  std::unordered_map<std::string, std::string> m_taken;  // CaseKey -> name
};

class Extractor {
 public:
  Extractor(CopyLanes& lanes, output::Progress& progress, const std::string& diskRoot)
      : m_lanes(lanes), m_progress(progress), m_diskRoot(diskRoot), m_cuts(diskRoot), m_preEpoch(diskRoot) {}

  // Copies the tree below root into target, whose time becomes modified; false when
  // interrupted. The walk does not recurse: each folder on the current path is a frame that
  // holds the child the plug-in handed out last, so the depth is bounded by memory alone.
  bool CopyTree(IVexaFileSystemEntry* root, const os::DestinationFolder& target, std::optional<int64_t> modified) {
    std::vector<Frame> frames;
    Open(frames, root, target, modified);
    while (!frames.empty()) {
      const size_t depth = frames.size();
      Frame& frame = frames.back();
      // The plug-in replaces its handed-out child when asked for the next one, so a folder
      // moves on only once everything below its last child is copied.
      if (frame.copied && frame.folder->GetNextChild(&frame.child) != StatusOk) frame.folder->ReleaseChild(&frame.child);
      frame.copied = false;
      m_path.resize(frame.parentLength);
      if (frame.child == nullptr) {
        frames.pop_back();
        continue;
      }
      if (Interrupted()) {
        for (auto it = frames.rbegin(); it != frames.rend(); ++it) it->folder->ReleaseChild(&it->child);
        return false;
      }
      frame.copied = true;
      if (frame.parentLength > 0) m_path += '/';
      const size_t nameStart = m_path.size();
      os::AppendDiskName(m_path, frame.child->GetName());
      IVexaFileSystemEntry* child = frame.child;
      os::DestinationFolder made;
      if (CopyChild(child, frame.target, frame.parentLength, nameStart, frame.time, depth, frame.clashes, made))
        Open(frames, child, made, Modified(child));  // (frame is not used past this)
    }
    return true;
  }

  // The entry's modification time in seconds since 1970; none (reported) when the plug-in
  // gives none or it cannot be represented.
  std::optional<int64_t> Modified(IVexaFileSystemEntry* entry) {
    FSDateTime time = {};
    const FSStatus status = entry->GetModificationTime(&time);
    m_preEpoch.Check(host::EntryTime{status, time}, m_path);
    int64_t seconds = 0;
    if (status != StatusOk)
      Fail(output::Shown(m_path) + ": no modification time from the plug-in: " + host::DescribeStatus(status));
    else if (!output::ToUnixSeconds(time, seconds))
      Fail(output::Shown(m_path) + ": modification time " + output::FormatTime(time) + " cannot be represented");
    else
      return seconds;
    return std::nullopt;
  }

  bool failed() const { return m_failed; }
  const PreEpochStamps& preEpoch() const { return m_preEpoch; }

 private:
  void Fail(const std::string& message) {
    PrintError(message);
    m_failed = true;
  }
  // Fail for an entry that is not copied: it counts in the summary.
  void NotCopied(const std::string& message) {
    Fail(message);
    m_progress.NotCopied();
  }

  // A leftover is not removed: nothing shows that no other run is writing it now.
  void NameLeftovers(const os::DestinationFolder& target) {
    for (const std::string& name : target.Leftovers())
      PrintError("note: " + os::Join(target.path(), output::Shown(name)) +
                 ": a partial file an earlier extract left (it was ended before it finished); "
                 "remove it once no extract writes there");
  }

  // The links in the folder at m_path (its first parentLength bytes) that lead nowhere: the
  // plug-in does not list them, and a copy without them is not the folder.
  void RefuseLostLinks(size_t parentLength) {
    const std::string folder = m_path.substr(0, parentLength);
    os::ForEachLostLink(os::Join(m_diskRoot, folder), [&](const std::string& name, bool loop) {
      NotCopied(output::Shown(folder.empty() ? name : folder + "/" + name) +
                (loop ? ": a link in a loop of links" : ": a link that leads nowhere") + "; not copied");
    });
  }

  // One folder on the current path: the child of it being copied, into target.
  struct Frame {
    IVexaFileSystemEntry* folder;
    IVexaFileSystemEntry* child;  // handed out by folder; null at its end
    os::DestinationFolder target;
    std::shared_ptr<FolderTime> time;
    CaseClashes clashes;
    size_t parentLength;  // of the folder's path in m_path
    bool copied;          // child is done (or entered): the next is to be asked for
  };

  // Starts copying folder's children into target, whose time becomes modified: a frame when
  // the plug-in lists any, else the folder's time set at once.
  void Open(std::vector<Frame>& frames, IVexaFileSystemEntry* folder, const os::DestinationFolder& target,
            std::optional<int64_t> modified) {
    const size_t depth = frames.size() + 1;  // of folder's children: 1 for the root's
    auto time = std::make_shared<FolderTime>(target, modified, m_failed);
    if (target.existed()) NameLeftovers(target);
    RefuseLostLinks(m_path.size());
    IVexaFileSystemEntry* child = nullptr;
    if (folder->GetFirstChild(&child) != StatusOk) return;
    if (child == nullptr) {
      if (depth > 1) m_cuts.Empty(depth - 1, m_path);
      if (const std::optional<std::string> unlisted = UnlistedFolder(m_diskRoot, m_path)) Fail(*unlisted);
      return;
    }
    frames.push_back(
        Frame{folder, child, target, std::move(time), CaseClashes(target.FoldsCase()), m_path.size(), false});
  }

  // Copies child (at m_path: its folder's path is the first parentLength bytes, its name
  // starts at nameStart, depth 1 for the root's children) into target; true when it is a
  // folder made (or found) as made, whose children are to be copied into it.
  bool CopyChild(IVexaFileSystemEntry* child, const os::DestinationFolder& target, size_t parentLength,
                 size_t nameStart, const std::shared_ptr<FolderTime>& time, size_t depth, CaseClashes& clashes,
                 os::DestinationFolder& made) {
    if (RefuseUnsafe(child, parentLength, nameStart)) return false;
    const std::string name = m_path.substr(nameStart);
    if (const std::string* held = clashes.Take(name)) {
      NotCopied(output::Shown(m_path) + ": not extracted" + (child->IsFolder() != 0 ? ", nor anything below it" : "") +
           ": the destination already holds " + output::Shown(*held) +
           ", and this file system does not tell the two names apart");
      return false;
    }
    const std::string note = os::HardToOpenNote(name, os::Join(target.path(), name));
    if (!note.empty()) PrintError("note: " + output::Shown(m_path) + ": " + note);
    if (child->IsFolder() == 0) {
      CopyFile(child, target, name, time);
      return false;
    }
    std::string error;
    if (!target.OpenChild(name, true, made, error)) {
      NotCopied(error + "; not extracted, nor anything below it");
      return false;
    }
    m_cuts.Folder(depth, m_path, true);
    return true;
  }

  // A name that would lead out of its folder is refused with everything below it.
  bool RefuseUnsafe(IVexaFileSystemEntry* child, size_t parentLength, size_t nameStart) {
    const char* reason = os::UnsafeNameReason(child->GetName());
    if (reason == nullptr) return false;
    const std::string folder = m_path.substr(0, parentLength);
    NotCopied("unsafe name \"" + output::Shown(std::string_view(m_path).substr(nameStart)) + "\" in " +
         (folder.empty() ? std::string("the root") : "\"" + output::Shown(folder) + "\"") + " (" + reason +
         "): not extracted" + (child->IsFolder() != 0 ? ", nor anything below it" : ""));
    return true;
  }

  void CopyFile(IVexaFileSystemEntry* entry, const os::DestinationFolder& target, const std::string& name,
                const std::shared_ptr<FolderTime>& folder) {
    const std::optional<int64_t> modified = Modified(entry);
    CopyLanes::Source source;
    source.diskPath = os::Join(m_diskRoot, m_path);
    source.before = os::StampOf(source.diskPath);
    source.listedSize = entry->GetSize();
    FSStatus status = StatusOk;
    source.handle = host::OpenThroughPlugin(entry, status);
    if (!source.handle) {
      // The plug-in's status says little; the disk can tell what the entry is, or why it
      // will not open (a file another program holds without sharing).
      const std::string special = os::SpecialKindName(source.diskPath);
      if (!special.empty()) {
        NotCopied(output::Shown(m_path) + ": " + special + ": not copied");
        return;
      }
      const std::string problem = os::OpenProblem(source.diskPath);
      NotCopied(output::Shown(m_path) + ": cannot open through the plug-in: " +
                (problem.empty() ? host::DescribeStatus(status) : problem) + ": not copied");
      return;
    }
    m_lanes.Copy(std::move(source), target, name, m_path, modified, folder);
  }

  CopyLanes& m_lanes;
  output::Progress& m_progress;
  std::string m_diskRoot;
  CutFolderNotes m_cuts;
  PreEpochStamps m_preEpoch;
  std::string m_path;  // of the entry being copied, relative to the root
  std::atomic<bool> m_failed{false};
};

// Refuses a destination that would have the extract write into the tree it copies: the
// folder itself, a folder inside it, or a folder that holds it where it holds a folder of the
// same place (extract "a/src" into "a" while "a/src" holds "src": "a/src" would be written
// onto itself). Prints which lies inside which and returns true.
bool RefuseOverlap(const std::string& folder, const std::string& destination) {
  std::string relative;
  if (os::IsWithin(destination, folder, relative)) {
    PrintError(destination + (relative.empty() ? ": is " + folder + " itself" : ": inside " + folder) +
               "; the extract would write into the folder it copies");
    return true;
  }
  if (os::IsWithin(folder, destination, relative) && !relative.empty() &&
      os::KindOf(os::Join(folder, relative)) == os::Kind::Folder) {
    PrintError(folder + ": inside " + destination + " as " + relative + ", and it holds " + relative +
               " too; the extract would write its entries onto the folder it copies");
    return true;
  }
  return false;
}

}  // namespace

int RunExtract(const CommonOptions& options, const std::string& folder, const std::string& destination) {
  if (RefuseOverlap(folder, destination)) return kUsageStatus;
  host::HostSession session;
  if (!OpenFolder(options, folder, session)) return 1;
  std::string error;
  os::DestinationFolder target;
  if (!target.Open(os::AbsolutePath(destination), true, error)) {
    PrintError(error);
    return 1;
  }

  const StopsWhenInterrupted stops;
  output::Progress progress("extracted", os::StandardStreamIsTerminal(2));
  CopyLanes lanes(progress, kContentLanes);
  Extractor extractor(lanes, progress, os::AbsolutePath(folder));
  const bool walked = extractor.CopyTree(session.root(), target, extractor.Modified(session.root()));
  const bool written = lanes.Finish();
  if (!walked || Interrupted()) {
    PrintError(lanes.removedPartial() ? "interrupted; the partial files were removed" : "interrupted");
    return kInterruptedStatus;
  }
  // The renames and the folders' times are on the disk too when extract says it is done.
  const bool synced = target.SyncFileSystem(error);
  if (!synced) PrintError(error);
  progress.FinishCopies();
  extractor.preEpoch().Note();
  return extractor.failed() || !written || !synced ? 1 : 0;
}

}  // namespace vexafs::commands
