#pragma once
// Compares what the plug-in shows with the disk, read through the system's own interfaces:
// names, kinds, sizes, modification times and contents byte for byte. Folder by folder: the
// plug-in's listing of a folder is read first, then its subfolders are compared, then its
// files (each looked up on disk and read through both sides), then the names that only the
// disk has, so a change made on disk after the plug-in listed a folder is reported too. Only
// the listings of the folders on the current path are held; a folder with more files than
// the listing clones is listed through the plug-in a second time to open them. Every
// difference and every entry that cannot be opened is recorded; an entry that neither side
// can read (a file or folder its user may not read) is recorded once, as unreadable. Folders
// that lead back to one of their ancestors are cut (noted, not followed); special files
// (FIFOs, sockets, devices) are never opened on disk, so nothing blocks. Without a sink, the
// contents of files larger than a chunk are compared on a few lanes while the walk goes on;
// the handles of both sides are opened on the walking thread. A file whose stamp on disk
// (size, modification and change time) differs after its comparison from before it is
// reported as changed while read, and gets no line in the manifest: both sides may have read
// content the disk never held at once. Neither does a file whose content differs.

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>
#include "tools/vexafs/commands/Lanes.h"
#include "tools/vexafs/host/FileContent.h"
#include "tools/vexafs/commands/FolderCycles.h"
#include "tools/vexafs/host/OwnedObjects.h"
#include "tools/vexafs/host/FolderListing.h"
#include "tools/vexafs/disk/OsAccess.h"
#include "tools/vexafs/output/Progress.h"

namespace vexafs::commands {

struct Difference {
  std::string path;
  std::string problem;  // "size differs", "cannot open through the plug-in", ...
  std::string plugin;   // what the plug-in showed, when it showed something
  std::string disk;     // what the disk holds, when it could be read
  FSStatus status = StatusOk;  // the plug-in's status, when the problem is a plug-in failure
  bool unreadable = false;     // neither side could read the entry: it went unchecked
};

// Receives each file's content as the plug-in delivers it, in order, then its end.
class ContentSink {
 public:
  virtual ~ContentSink() = default;
  virtual void Begin(const std::string& path) = 0;
  virtual void Data(const char* bytes, size_t count) = 0;
  virtual void End(bool complete) = 0;
};

class TreeComparison {
 public:
  // sink may be null; when set, every file is read through the plug-in to its end.
  TreeComparison(output::Progress& progress, ContentSink* sink);
  ~TreeComparison();

  // Compares the tree below root with the folder at diskPath.
  void Compare(IVexaFileSystemEntry* root, const std::string& diskPath);
  // The differences in the tree's name order (an entry's before those of its children, the
  // names only the disk has after the rest of their folder).
  std::vector<Difference> SortedDifferences() const;
  // Entries whose disk stamp is before 1970, which the host sees as 1970-01-01.
  uint64_t stampsBefore1970() const { return m_stampsBefore1970; }

 private:
  struct Level;  // the state of one folder on the current path
  struct Reported {
    Difference difference;
    bool diskOnly;  // sorts after the other entries of its folder
  };
  // A file whose content is compared on a lane.
  struct ContentCheck {
    host::OwnedHandle handle;
    std::unique_ptr<os::InputFile> file;
    std::optional<os::FileStamp> before;
    std::string path;
  };
  struct Buffers {
    host::ChunkBuffer plugin;
    host::ChunkBuffer disk;
  };

  // Compares the tree below root (at m_diskPath) without recursion: the folders on the current
  // path are the levels, each entered as its parent meets it and finished once it holds no
  // subfolder left, so the depth is bounded by memory, not by the stack.
  void CompareTree(IVexaFileSystemEntry* root);
  // Reads folder's listing into the level of depth and reports the names it lists twice.
  void OpenLevel(IVexaFileSystemEntry* folder, size_t depth);
  // Compares the next subfolders of level with the disk until one is to be compared below
  // (then its level, depth + 1, is open and true returned); false when none is left.
  bool EnterNextSubfolder(Level& level, size_t depth);
  // The files of level's folder, then the names only the disk has.
  void FinishFolder(Level& level);
  void CompareClonedFiles(Level& level, const std::string& diskPath);
  void CompareListedFiles(IVexaFileSystemEntry* folder, Level& level, const std::string& diskPath);
  // Kind and time of child i against the disk; false when it cannot be compared further.
  bool CompareEntry(const host::FolderListing& listing, size_t i, const os::DiskEntry& disk);
  // Child i, a folder that agrees with the disk (at m_diskPath): true, and entered in
  // m_cycles, when it is to be compared below; false when it is cut.
  // Every folder is checked, not only those the plug-in shows empty, so that a plug-in that
  // follows a loop is caught; natively the identity comes with the folder's description.
  bool EnterSubfolder(const host::FolderListing& listing, size_t i, const std::optional<os::FolderIdentity>& identity);
  void CompareFile(IVexaFileSystemEntry* entry, const host::FolderListing& listing, size_t i, const std::string& diskPath);
  void CompareSpecial(const host::FolderListing& listing, size_t i, const os::DiskEntry& disk);
  void CompareTime(const host::EntryTime& time, const os::DiskEntry& disk);
  void CompareContent(IVexaFileSystemEntry* entry, const os::DiskEntry& disk, const std::string& diskPath);
  // Reads the plug-in's handle to its end (with a sink) or until the two sides differ, and
  // reports at path the first difference; file is null when the disk side could not be opened,
  // before is its stamp when it was opened.
  void CompareBytes(IVexaFileSystemFileHandle* handle, os::InputFile* file, const std::optional<os::FileStamp>& before,
                    const std::string& path, Buffers& buffers);
  // Whether the open file's stamp is no longer before (reported at path).
  bool ChangedWhileRead(const os::InputFile* file, const std::optional<os::FileStamp>& before, const std::string& path);
  void ReportDiskOnly(const host::FolderListing& listing, const std::string& diskPath);
  void EnterChild(size_t parentLength, std::string_view name);
  void Report(std::string problem, std::string plugin = std::string(), std::string disk = std::string(),
              FSStatus status = StatusOk, bool diskOnly = false);
  void ReportAt(const std::string& path, std::string problem, std::string plugin = std::string(),
                std::string disk = std::string(), FSStatus status = StatusOk, bool diskOnly = false,
                bool unreadable = false);
  void ReportUnreadable(std::string reason);

  output::Progress& m_progress;
  ContentSink* m_sink;
  std::mutex m_mutex;  // guards m_reported and m_progress while lanes run
  std::vector<Buffers> m_buffers;  // [lane], and the walking thread's last
  std::vector<std::unique_ptr<Level>> m_levels;  // [depth]
  std::string m_path;  // of the entry being compared, relative to the root
  std::string m_diskPath;  // of the folder being compared (or its subfolder), on disk
  std::vector<Reported> m_reported;
  FolderCycles m_cycles;
  uint64_t m_stampsBefore1970 = 0;
  std::unique_ptr<Lanes<ContentCheck>> m_lanes;  // without a sink; last: its threads stop first
};

}  // namespace vexafs::commands
