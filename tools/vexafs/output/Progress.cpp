#include "tools/vexafs/output/Progress.h"

#include <cstdio>
#include <mutex>
#include "tools/vexafs/output/EntryFormat.h"
#include "tools/vexafs/output/EscapedText.h"
#include "tools/vexafs/output/StandardStreams.h"

namespace vexafs::output {

namespace {

constexpr auto kRedrawInterval = std::chrono::milliseconds(100);
constexpr size_t kLineBlock = 32 * 1024;

// Guards every progress display and its place on standard error: lanes finish files while
// the walking thread reports errors.
std::mutex g_lock;
Progress* g_active = nullptr;  // the display that messages make way for

}  // namespace

std::string Counted(uint64_t count, std::string_view singular, std::string_view plural) {
  return std::to_string(count) + " " + std::string(count == 1 ? singular : plural);
}

// m_lastDraw begins at the start time, so a command that ends within the first 100 ms draws no
// progress line.
Progress::Progress(std::string verb, bool terminal)
    : m_verb(std::move(verb)),
      m_terminal(terminal),
      m_start(std::chrono::steady_clock::now()),
      m_lastDraw(m_start) {
  std::lock_guard<std::mutex> lock(g_lock);
  g_active = this;
}

Progress::~Progress() {
  std::lock_guard<std::mutex> lock(g_lock);
  Flush();
  Clear();
  // A display built later may have taken the place, and it must stay registered.
  if (g_active == this) g_active = nullptr;
}

double Progress::Seconds() const {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - m_start).count();
}

void Progress::AddBytes(uint64_t count) {
  std::lock_guard<std::mutex> lock(g_lock);
  m_bytes += count;
  if (m_terminal) Draw(false);
}

void Progress::FileDone(const std::string& path) {
  std::lock_guard<std::mutex> lock(g_lock);
  ++m_files;
  if (m_terminal) {
    Draw(false);
    return;
  }
  m_lines += m_verb;
  m_lines += " [";
  m_lines += std::to_string(m_files);
  m_lines += "] ";
  AppendShown(m_lines, path);
  m_lines += '\n';
  if (m_lines.size() >= kLineBlock || std::chrono::steady_clock::now() - m_lastDraw >= kRedrawInterval) Flush();
}

void Progress::FileWritten(const std::string& path, uint64_t size) {
  {
    std::lock_guard<std::mutex> lock(g_lock);
    m_writtenBytes += size;
  }
  FileDone(path);
}

void Progress::NotCopied() {
  std::lock_guard<std::mutex> lock(g_lock);
  ++m_notCopied;
}

void Progress::Flush() {
  if (m_lines.empty()) return;
  Write(Stream::Error, m_lines);
  m_lines.clear();
  m_lastDraw = std::chrono::steady_clock::now();
}

// The line is overwritten in place: a carriage return, the text, and spaces over what is left
// of a longer earlier text. Plain characters only, so a Windows console without escape
// sequences shows it as a terminal does.
void Progress::Draw(bool force) {
  const auto now = std::chrono::steady_clock::now();
  // Limits redraws to one per interval however often the counts change; force is for putting the
  // line back after a message.
  if (!force && now - m_lastDraw < kRedrawInterval) return;
  m_lastDraw = now;
  const double seconds = Seconds();
  const double rate = seconds > 0 ? static_cast<double>(m_bytes) / seconds : 0.0;
  std::string text = m_verb + " " + Counted(m_files, "file", "files") + ", " +
                     HumanBytes(static_cast<double>(m_bytes)) + "  " + HumanBytes(rate) + "/s";
  const size_t width = text.size();
  // If 40 columns were shown and the new text has 37, three spaces wipe the rest. The width kept
  // is 37, as blanks need no wiping later.
  if (width < m_shownWidth) text.append(m_shownWidth - width, ' ');
  Write(Stream::Error, "\r" + text);
  m_shownWidth = width;
}

void Progress::Clear() {
  // Plain-line displays never draw, so their width stays 0 and no carriage return reaches a file
  // or pipe.
  if (m_shownWidth == 0) return;
  Write(Stream::Error, "\r" + std::string(m_shownWidth, ' ') + "\r");
  m_shownWidth = 0;
}

std::string Progress::Timing() const {
  const double seconds = Seconds();
  const double rate = seconds > 0 ? static_cast<double>(m_bytes) / seconds : 0.0;
  char text[96];
  std::snprintf(text, sizeof text, " in %.2f s (%s/s)", seconds, HumanBytes(rate).c_str());
  return text;
}

void Progress::Finish() {
  std::lock_guard<std::mutex> lock(g_lock);
  Flush();
  Clear();
  Write(Stream::Error, m_verb + " " + Counted(m_files, "file", "files") + ", " +
                           HumanBytes(static_cast<double>(m_bytes)) + Timing() + "\n");
  if (g_active == this) g_active = nullptr;
}

void Progress::FinishCopies() {
  std::lock_guard<std::mutex> lock(g_lock);
  Flush();
  Clear();
  std::string line = m_verb + " " + Counted(m_files, "file", "files") + " (" +
                     HumanBytes(static_cast<double>(m_writtenBytes)) + ")" + Timing();
  if (m_notCopied > 0) line += "; " + std::to_string(m_notCopied) + " not copied";
  Write(Stream::Error, line + "\n");
  if (g_active == this) g_active = nullptr;
}

void WriteMessageLine(std::string_view line) {
  std::lock_guard<std::mutex> lock(g_lock);
  Progress* progress = g_active;
  // Must be read before Clear, which sets the width to 0.
  const bool redraw = progress != nullptr && progress->m_shownWidth > 0;
  if (progress != nullptr) {
    progress->Flush();
    progress->Clear();
  }
  std::string text(line);
  text += '\n';
  Write(Stream::Error, text);
  if (redraw) progress->Draw(true);
}

}  // namespace vexafs::output
