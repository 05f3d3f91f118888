#pragma once
// Progress of a long command on standard error: a redrawn bar on a terminal (bytes and files
// done of the total, rate, time left), one plain line per finished file otherwise.

#include <chrono>
#include <cstdint>
#include <string>

namespace vexa::host {

class Progress {
 public:
  // verb names what is done to each file ("extracted", "checked").
  Progress(std::string verb, uint64_t totalBytes, uint64_t totalFiles, bool terminal);

  void AddBytes(uint64_t count);
  void FileDone(const std::string& path);
  // The closing summary line.
  void Finish();

 private:
  void Draw(bool force);
  double Seconds() const;

  std::string m_verb;
  uint64_t m_totalBytes;
  uint64_t m_totalFiles;
  bool m_terminal;
  uint64_t m_bytes = 0;
  uint64_t m_files = 0;
  std::chrono::steady_clock::time_point m_start;
  std::chrono::steady_clock::time_point m_lastDraw;
};

}  // namespace vexa::host
