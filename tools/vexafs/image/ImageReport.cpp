/*
 * Passes failures, notes and progress on under one mutex, held for the whole of each message, so
 * that two threads do not mix their output. Only Fail raises the count that makes the image
 * incomplete.
 */
#include "tools/vexafs/image/ImageReport.h"

#include "tools/vexafs/commands/CommandSupport.h"
#include "tools/vexafs/disk/OsAccess.h"

namespace vexafs::image {

void ImageReport::Fail(const std::string& message) {
  std::lock_guard<std::mutex> lock(m_mutex);
  commands::PrintError(message);
  ++m_failures;
}

void ImageReport::Note(const std::string& message) {
  std::lock_guard<std::mutex> lock(m_mutex);
  commands::PrintError("note: " + message);
}

std::string ImageReport::SpecialKindAt(const std::string& path) const {
  return m_diskRoot.empty() ? std::string() : os::SpecialKindName(os::Join(m_diskRoot, path));
}

void ImageReport::StartProgress(bool terminal) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_progress.emplace("written", terminal);
}

void ImageReport::AddBytes(uint64_t count) {
  std::lock_guard<std::mutex> lock(m_mutex);
  // Bytes reported before StartProgress are not counted, as no display exists yet.
  if (m_progress) m_progress->AddBytes(count);
}

void ImageReport::FileDone(const std::string& path) {
  std::lock_guard<std::mutex> lock(m_mutex);
  if (m_progress) m_progress->FileDone(path);
}

void ImageReport::FinishProgress() {
  std::lock_guard<std::mutex> lock(m_mutex);
  if (m_progress) m_progress->Finish();
}

// Leaves the locking to failures(): std::mutex must not be locked twice by one thread.
bool ImageReport::incomplete() { return failures() > 0; }

uint64_t ImageReport::failures() {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_failures;
}

}  // namespace vexafs::image
