#pragma once
// Progress of a long command on standard error: a redrawn line on a terminal (files and bytes
// done, rate), one plain line per finished file otherwise. The commands stream the tree, so
// the totals are known only at the end.

#include <chrono>
#include <cstdint>
#include <string>

namespace vexa::host {

class Progress {
 public:
  // verb names what is done to each file ("extracted", "checked").
  Progress(std::string verb, bool terminal);

  void AddBytes(uint64_t count);
  void FileDone(const std::string& path);
  // The closing summary line.
  void Finish();

 private:
  void Draw(bool force);
  double Seconds() const;

  std::string m_verb;
  bool m_terminal;
  uint64_t m_bytes = 0;
  uint64_t m_files = 0;
  std::chrono::steady_clock::time_point m_start;
  std::chrono::steady_clock::time_point m_lastDraw;
};

}  // namespace vexa::host
