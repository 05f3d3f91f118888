#pragma once
// What an image run tells the user while the writer thread reads the files: per-entry
// failures (the image is then incomplete), notes, and the progress display. Safe to call
// from the walking thread and the writer thread.

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include "tools/vexafs/output/Progress.h"

namespace vexafs::image {

class ImageReport {
 public:
  // "vexafs: message"; the image no longer holds everything the plug-in shows.
  void Fail(const std::string& message);
  // "vexafs: note: message"; nothing is missing.
  void Note(const std::string& message);

  // The folder on disk the image shows, to say what an entry the plug-in cannot open is.
  void SetDiskRoot(std::string diskRoot) { m_diskRoot = std::move(diskRoot); }
  // What the disk holds at path ('/'-separated, relative to the root) when it is neither a
  // file nor a folder ("a FIFO"); empty otherwise.
  std::string SpecialKindAt(const std::string& path) const;

  void StartProgress(bool terminal);
  void AddBytes(uint64_t count);
  void FileDone(const std::string& path);
  void FinishProgress();

  bool incomplete();
  uint64_t failures();

 private:
  std::mutex m_mutex;
  std::optional<output::Progress> m_progress;
  uint64_t m_failures = 0;
  std::string m_diskRoot;  // set before the writer starts, read only after
};

}  // namespace vexafs::image
