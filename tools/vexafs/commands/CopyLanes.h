#pragma once
// The copying part of an extract: a few threads ("lanes"), each copying one file at a time
// from a plug-in file handle into os::OutputFile (so a file appears under its final name only
// when complete), with the progress display. The caller's thread walks the tree and opens
// the handles (every call on an entry stays on that thread); each handle is then read and
// destroyed by one lane only, so reading and writing run on several cores at once.
// A failure is reported and the extract goes on. A copy is put in place only when the file on
// disk kept its stamp (size, modification and change time) from before it was opened to after
// its last byte was read, and the plug-in delivered exactly the size it listed; otherwise it
// is reported and removed, as tar reports a file changed as it was read.
// Every copy is on the disk before it takes its name: a large one is synced by itself, small
// ones a batch at a time (SyncedRenames.h).

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>
#include "tools/vexafs/commands/Lanes.h"
#include "tools/vexafs/commands/SyncedRenames.h"
#include "tools/vexafs/disk/Destination.h"
#include "tools/vexafs/host/FileContent.h"
#include "tools/vexafs/host/OwnedObjects.h"
#include "tools/vexafs/output/Progress.h"

namespace vexafs::commands {

class CopyLanes {
 public:
  CopyLanes(output::Progress& progress, size_t lanes);
  ~CopyLanes();
  CopyLanes(const CopyLanes&) = delete;
  CopyLanes& operator=(const CopyLanes&) = delete;

  // Where a copied file comes from: the plug-in's handle, the size it listed, and the file on
  // disk with its stamp from before the handle was opened (none when it could not be read).
  struct Source {
    host::OwnedHandle handle;
    uint64_t listedSize = 0;
    std::string diskPath;
    std::optional<os::FileStamp> before;
  };

  // Queues the copy of source to the file name in folder (shown: the entry's path, for
  // progress and messages), with the modification time to set when known. Waits while the
  // lanes are busy. folderTime is held until the file is in place (or its copy failed or was
  // dropped).
  void Copy(Source source, const os::DestinationFolder& folder, std::string name, std::string shown,
            std::optional<int64_t> modified, std::shared_ptr<const void> folderTime);

  // Waits until every queued copy is done or, after an interruption, dropped; true when none
  // failed.
  bool Finish();
  // Whether an interruption stopped a copy before it was in place (its file was removed).
  bool removedPartial();

 private:
  struct Job {
    Source source;
    os::DestinationFolder folder;
    std::string name;
    std::string shown;
    std::optional<int64_t> modified;
    std::shared_ptr<const void> folderTime;
  };

  void Run(Job& job, size_t lane);
  void CopyOne(Job& job, host::ChunkBuffer& buffer);
  // Reports the file as not copied.
  void Fail(const std::string& message);

  output::Progress& m_progress;
  std::mutex m_mutex;  // guards m_failed and m_removedPartial
  bool m_failed = false;
  bool m_removedPartial = false;
  std::vector<host::ChunkBuffer> m_buffers;  // [lane]
  SyncedRenames m_renames;  // small copies, placed a batch at a time
  Lanes<Job> m_lanes;                  // last: its threads stop before the rest goes
};

}  // namespace vexafs::commands
