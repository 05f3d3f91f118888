#pragma once
// Puts small copies in place a batch at a time, on a thread of its own: the copies, already
// closed under their temporary names, are gathered; one sync of the destination's file system
// puts a whole batch on the disk, then each is renamed into place. The lanes that copy go on
// meanwhile; a lane waits only while one full batch is being placed and another is full. One
// sync per batch costs far less than one per file (natively; the Windows build has no such
// sync, and the batch is only renamed).

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>
#include "tools/vexafs/disk/Destination.h"

namespace vexafs::commands {

class SyncedRenames {
 public:
  struct Closed {
    std::unique_ptr<os::OutputFile> file;  // removes its temporary unless renamed
    std::string shown;                     // the entry's path, for progress and messages
    uint64_t size = 0;
    std::shared_ptr<const void> folderTime;  // held until the file is in place
  };

  // placed is called with each copy in place, failed with the message for each that is not.
  SyncedRenames(std::function<void(const Closed&)> placed, std::function<void(const std::string&)> failed);
  ~SyncedRenames();
  SyncedRenames(const SyncedRenames&) = delete;
  SyncedRenames& operator=(const SyncedRenames&) = delete;

  void Add(Closed closed);
  // Places what is gathered (removes it instead when place is false, after an interruption)
  // and waits for the thread to end.
  void Finish(bool place);
  // Whether copies were removed instead of placed.
  bool dropped();

 private:
  void Run();
  void Place(std::vector<Closed>& batch);

  std::function<void(const Closed&)> m_placed;
  std::function<void(const std::string&)> m_failed;
  std::mutex m_mutex;  // guards what follows
  std::condition_variable m_changed;
  std::vector<Closed> m_gathering;
  uint64_t m_gatheredBytes = 0;
  std::vector<Closed> m_ready;  // a full batch the thread has not taken yet
  bool m_stopping = false;
  bool m_dropped = false;
  std::thread m_thread;  // last: started once the rest is made
};

}  // namespace vexafs::commands
