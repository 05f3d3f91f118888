#pragma once
// Progress of a long command on standard error: a redrawn line on a terminal (files and bytes
// done, rate), one plain line per finished file otherwise, written a block at a time (at most
// a tenth of a second late) rather than one system call per file. The commands stream the
// tree, so the totals are known only at the end. Messages written meanwhile go through
// WriteMessageLine, which makes way for the progress line. Safe to call from several threads.

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>

namespace vexafs::output {

class Progress {
 public:
  // verb names what is done to each file ("extracted", "checked").
  Progress(std::string verb, bool terminal);
  ~Progress();
  Progress(const Progress&) = delete;
  Progress& operator=(const Progress&) = delete;

  void AddBytes(uint64_t count);
  void FileDone(const std::string& path);
  // A file written whole: its size counts in the summary of FinishCopies.
  void FileWritten(const std::string& path, uint64_t size);
  // An entry that was not copied (a failure, a name refused, a link that leads nowhere).
  void NotCopied();
  // The closing summary line: "checked N files, S in T s (R/s)", S the bytes read.
  void Finish();
  // The closing summary of a copy: "extracted N files (S) in T s (R/s); M not copied", S the
  // bytes of the files written whole, the count of those not copied when there are any.
  void FinishCopies();

 private:
  friend void WriteMessageLine(std::string_view line);

  // The callers hold the progress lock.
  void Draw(bool force);
  void Clear();
  void Flush();
  double Seconds() const;
  // " in T s (R/s)" for the bytes read.
  std::string Timing() const;

  std::string m_verb;
  bool m_terminal;
  uint64_t m_bytes = 0;
  uint64_t m_files = 0;
  uint64_t m_writtenBytes = 0;
  uint64_t m_notCopied = 0;
  std::chrono::steady_clock::time_point m_start;
  std::chrono::steady_clock::time_point m_lastDraw;  // or, for plain lines, the last write
  std::string m_lines;  // plain lines not written yet
  size_t m_shownWidth = 0;  // columns of the progress line on the terminal; 0: none shown
};

// Writes line and a line end to standard error. A progress line shown on the terminal is
// cleared first and drawn again after, so the message starts a line of its own; plain
// progress lines not yet written go first, so the order of events is kept.
void WriteMessageLine(std::string_view line);

// "1 file", "2 files": count and the noun, plural unless the count is one.
std::string Counted(uint64_t count, std::string_view singular, std::string_view plural);

}  // namespace vexafs::output
