/*
 * Accumulates bytes and files and shows them on standard error, as one line redrawn in place or as
 * a line per finished file. AddBytes and FileDone update the counters before they draw, and the
 * time of the last draw limits how often that happens. Finish forces a final redraw past that
 * limit, ends the line, and in both modes prints a summary over the whole running time.
 */
#include "tools/vexafs/Progress.h"

#include <cstdio>
#include "tools/vexafs/EntryFormat.h"
#include "tools/vexafs/ShownText.h"

namespace vexa::host {

namespace {

constexpr int kBarWidth = 24;
constexpr auto kRedrawInterval = std::chrono::milliseconds(100);

// Rounds to whole seconds and does not fold minutes into hours: 3725.4 gives "62:05".
std::string Duration(double seconds) {
  const long total = static_cast<long>(seconds + 0.5);
  char text[32];
  std::snprintf(text, sizeof text, "%ld:%02ld", total / 60, total % 60);
  return text;
}

}  // namespace

Progress::Progress(std::string verb, uint64_t totalBytes, uint64_t totalFiles, bool terminal)
    : m_verb(std::move(verb)),
      m_totalBytes(totalBytes),
      m_totalFiles(totalFiles),
      m_terminal(terminal),
      m_start(std::chrono::steady_clock::now()),
      m_lastDraw(m_start) {}

double Progress::Seconds() const {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - m_start).count();
}

void Progress::AddBytes(uint64_t count) {
  m_bytes += count;
  if (m_terminal) Draw(false);
}

void Progress::FileDone(const std::string& path) {
  ++m_files;
  if (m_terminal) {
    Draw(false);
  } else {
    std::fprintf(stderr, "%s [%llu/%llu] %s\n", m_verb.c_str(), static_cast<unsigned long long>(m_files),
                 static_cast<unsigned long long>(m_totalFiles), Shown(path).c_str());
  }
}

void Progress::Draw(bool force) {
  const auto now = std::chrono::steady_clock::now();
  if (!force && now - m_lastDraw < kRedrawInterval) return;
  m_lastDraw = now;
  // Bytes decide the fraction. When the total is zero bytes the file count does, and with no files
  // either the bar is full.
  const double fraction =
      m_totalBytes > 0 ? static_cast<double>(m_bytes) / static_cast<double>(m_totalBytes)
                       : (m_totalFiles > 0 ? static_cast<double>(m_files) / m_totalFiles : 1.0);
  // Rounded to the nearest cell: 0.33 gives 7.92 and so 8 marks, and the resize pads with dots.
  const int filled = static_cast<int>(fraction * kBarWidth + 0.5);
  std::string bar(static_cast<size_t>(filled > kBarWidth ? kBarWidth : filled), '#');
  bar.resize(kBarWidth, '.');
  const double seconds = Seconds();
  const double rate = seconds > 0 ? static_cast<double>(m_bytes) / seconds : 0.0;
  // Estimated from the average rate since the start. The comparison also keeps the unsigned
  // subtraction from wrapping once m_bytes passes the total.
  const double left = rate > 0 && m_totalBytes > m_bytes ? static_cast<double>(m_totalBytes - m_bytes) / rate : 0.0;
  // The carriage return goes back to the start of the line, and the closing escape sequence erases
  // what a longer previous line left behind.
  std::fprintf(stderr, "\r[%s] %3d%%  %s / %s  %llu/%llu files  %s/s  %s left\x1b[K", bar.c_str(),
               static_cast<int>(fraction * 100.0), HumanBytes(static_cast<double>(m_bytes)).c_str(),
               HumanBytes(static_cast<double>(m_totalBytes)).c_str(),
               static_cast<unsigned long long>(m_files), static_cast<unsigned long long>(m_totalFiles),
               HumanBytes(rate).c_str(), Duration(left).c_str());
}

void Progress::Finish() {
  if (m_terminal) {
    Draw(true);
    std::fputc('\n', stderr);
  }
  const double seconds = Seconds();
  const double rate = seconds > 0 ? static_cast<double>(m_bytes) / seconds : 0.0;
  std::fprintf(stderr, "%s %llu files, %s in %.2f s (%s/s)\n", m_verb.c_str(),
               static_cast<unsigned long long>(m_files), HumanBytes(static_cast<double>(m_bytes)).c_str(),
               seconds, HumanBytes(rate).c_str());
}

}  // namespace vexa::host
