#pragma once
// Progress of a long command on standard error: a redrawn line on a terminal (files and bytes
// done, rate), one plain line per finished file otherwise, written a block at a time (at most
// a tenth of a second late) rather than one system call per file. The commands stream the
// tree, so the totals are known only at the end.

#include <chrono>
#include <cstdint>
#include <string>

namespace vexa::host {

class Progress {
 public:
  // verb names what is done to each file ("extracted", "checked").
  Progress(std::string verb, bool terminal);
  ~Progress() { Flush(); }
  Progress(const Progress&) = delete;
  Progress& operator=(const Progress&) = delete;

  void AddBytes(uint64_t count);
  void FileDone(const std::string& path);
  // The closing summary line.
  void Finish();

 private:
  void Draw(bool force);
  void Flush();
  double Seconds() const;

  std::string m_verb;
  bool m_terminal;
  uint64_t m_bytes = 0;
  uint64_t m_files = 0;
  std::chrono::steady_clock::time_point m_start;
  std::chrono::steady_clock::time_point m_lastDraw;  // or, for plain lines, the last write
  std::string m_lines;  // plain lines not written yet
};

}  // namespace vexa::host
