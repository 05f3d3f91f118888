#pragma once
// The copying part of an extract: a few threads ("lanes"), each copying one file at a time
// from a plug-in file handle into os::OutputFile (so a file appears under its final name only
// when complete), with the progress display. The caller's thread walks the tree and opens
// the handles (every call on an entry stays on that thread); each handle is then read and
// destroyed by one lane only, so reading and writing run on several cores at once.
// A failure is reported and the extract goes on.

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>
#include "tools/vexafs/commands/Lanes.h"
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

  // Queues the copy of an open handle to the file name in folder (shown: the entry's path,
  // for progress and messages), with the modification time to set when known. Waits while
  // the lanes are busy. folderTime is held until the file is in place (or its copy failed or
  // was dropped).
  void Copy(host::OwnedHandle handle, const os::DestinationFolder& folder, std::string name, std::string shown,
            std::optional<int64_t> modified, std::shared_ptr<const void> folderTime);

  // Waits until every queued copy is done or, after an interruption, dropped; true when none
  // failed.
  bool Finish();

 private:
  struct Job {
    host::OwnedHandle handle;
    os::DestinationFolder folder;
    std::string name;
    std::string shown;
    std::optional<int64_t> modified;
    std::shared_ptr<const void> folderTime;
  };

  void Run(Job& job, size_t lane);
  void CopyOne(Job& job, host::ChunkBuffer& buffer);
  void Fail(const std::string& message);

  output::Progress& m_progress;
  std::mutex m_mutex;  // guards m_failed and m_progress
  bool m_failed = false;
  std::vector<host::ChunkBuffer> m_buffers;  // [lane]
  Lanes<Job> m_lanes;                  // last: its threads stop before the rest goes
};

}  // namespace vexafs::commands
