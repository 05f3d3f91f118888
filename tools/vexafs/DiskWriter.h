#pragma once
// The disk side of an extract: files written through os::OutputFile (so a file appears under
// its final name only when complete) by a few writer threads, one file per thread at a time,
// with the progress display. The caller's thread keeps every call into the plug-in, so
// reading through the plug-in overlaps with writing to disk, and copying into the system's
// cache runs on several cores. A failure is reported and the extract goes on.

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>
#include "tools/vexafs/OsAccess.h"
#include "tools/vexafs/Progress.h"

namespace vexa::host {

class DiskWriter {
 public:
  DiskWriter(Progress& progress, size_t writers, size_t bufferCount, size_t bufferSize);
  ~DiskWriter();
  DiskWriter(const DiskWriter&) = delete;
  DiskWriter& operator=(const DiskWriter&) = delete;

  // A chunk buffer of bufferSize bytes; waits while every buffer is in use.
  std::vector<char> TakeBuffer();
  void ReturnBuffer(std::vector<char> buffer);

  // Starts a file on the next writer; shown is the entry's path, for progress and messages.
  void BeginFile(const std::string& path, const std::string& shown);
  // Appends to the file begun last.
  void Write(std::vector<char> buffer, size_t count);
  // Completes the file begun last, with its modification time when known.
  void EndFile(std::optional<int64_t> modified);
  // Drops the file begun last; nothing appears under its name.
  void AbortFile();

  // Waits until every file is done; true when none failed.
  bool Finish();

 private:
  enum class Kind { BeginFile, Write, EndFile, AbortFile, Stop };
  struct Job {
    Kind kind;
    std::string path;
    std::string shown;
    std::vector<char> buffer;
    size_t count = 0;
    std::optional<int64_t> modified;
  };
  // One writer thread with its queue and the file it is writing (null after a failure, so
  // that the rest of that file's jobs are skipped).
  struct Lane {
    std::deque<Job> jobs;
    std::unique_ptr<os::OutputFile> file;
    std::string shown;
    std::thread thread;
  };

  void Push(Lane& lane, Job job);
  void Run(Lane& lane);
  void Execute(Lane& lane, Job& job);
  void Fail(const std::string& message);

  Progress& m_progress;
  std::mutex m_mutex;  // guards the queues, the free buffers, m_failed and m_progress
  std::condition_variable m_changed;
  std::vector<std::vector<char>> m_free;
  bool m_failed = false;
  std::vector<std::unique_ptr<Lane>> m_lanes;
  size_t m_current = 0;  // the lane of the file begun last
  bool m_finished = false;
};

}  // namespace vexa::host
