#pragma once
// The disk side of an extract, on a thread of its own: folders, files (through
// os::OutputFile, so a file appears under its final name only when complete), times and the
// progress display. The caller's thread keeps every call into the plug-in, so reading the
// next chunk through the plug-in overlaps with writing the last one to disk.
// Jobs run in the order they are given; a failure is reported and the extract goes on.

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
  DiskWriter(Progress& progress, size_t bufferCount, size_t bufferSize);
  ~DiskWriter();
  DiskWriter(const DiskWriter&) = delete;
  DiskWriter& operator=(const DiskWriter&) = delete;

  // A chunk buffer of bufferSize bytes; waits while every buffer is in use.
  std::vector<char> TakeBuffer();
  void ReturnBuffer(std::vector<char> buffer);

  void MakeFolder(const std::string& path);
  // shown: the entry's path, for progress and messages.
  void BeginFile(const std::string& path, const std::string& shown);
  void Write(std::vector<char> buffer, size_t count);
  // Completes the file, with its modification time when known.
  void EndFile(std::optional<int64_t> modified);
  // Drops the file begun last; nothing appears under its name.
  void AbortFile();
  void SetTime(const std::string& path, int64_t modified);

  // Waits until every job is done; true when none failed.
  bool Finish();

 private:
  enum class Kind { MakeFolder, BeginFile, Write, EndFile, AbortFile, SetTime, Stop };
  struct Job {
    Kind kind;
    std::string path;
    std::string shown;
    std::vector<char> buffer;
    size_t count = 0;
    std::optional<int64_t> modified;
  };

  void Push(Job job);
  void Run();
  void Execute(Job& job);
  void Fail(const std::string& message);

  Progress& m_progress;
  std::mutex m_mutex;
  std::condition_variable m_changed;
  std::deque<Job> m_jobs;
  std::vector<std::vector<char>> m_free;
  bool m_failed = false;
  // The file being written; only the writer thread touches these. Null after a failure, so
  // that the rest of that file's jobs are skipped.
  std::unique_ptr<os::OutputFile> m_file;
  std::string m_shown;
  std::thread m_thread;  // last: starts after everything above exists
};

}  // namespace vexa::host
