#include "tools/vexafs/output/Progress.h"

#include "tools/vexafs/output/EntryFormat.h"
#include "tools/vexafs/output/EscapedText.h"
#include "tools/vexafs/output/StandardStreams.h"

namespace vexa::host {

namespace {

constexpr auto kRedrawInterval = std::chrono::milliseconds(100);
constexpr size_t kLineBlock = 32 * 1024;

}  // namespace

Progress::Progress(std::string verb, bool terminal)
    : m_verb(std::move(verb)),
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

void Progress::Flush() {
  if (m_lines.empty()) return;
  Write(Stream::Error, m_lines);
  m_lines.clear();
  m_lastDraw = std::chrono::steady_clock::now();
}

void Progress::Draw(bool force) {
  const auto now = std::chrono::steady_clock::now();
  if (!force && now - m_lastDraw < kRedrawInterval) return;
  m_lastDraw = now;
  const double seconds = Seconds();
  const double rate = seconds > 0 ? static_cast<double>(m_bytes) / seconds : 0.0;
  Print(Stream::Error, "\r%s %llu files, %s  %s/s\x1b[K", m_verb.c_str(), static_cast<unsigned long long>(m_files),
        HumanBytes(static_cast<double>(m_bytes)).c_str(), HumanBytes(rate).c_str());
}

void Progress::Finish() {
  Flush();
  if (m_terminal) {
    Draw(true);
    Write(Stream::Error, "\n");
  }
  const double seconds = Seconds();
  const double rate = seconds > 0 ? static_cast<double>(m_bytes) / seconds : 0.0;
  Print(Stream::Error, "%s %llu files, %s in %.2f s (%s/s)\n", m_verb.c_str(),
        static_cast<unsigned long long>(m_files), HumanBytes(static_cast<double>(m_bytes)).c_str(), seconds,
        HumanBytes(rate).c_str());
}

}  // namespace vexa::host
