#include "tools/vexafs/commands/CopyLanes.h"

#include "tools/vexafs/commands/CommandSupport.h"
#include "tools/vexafs/host/FileContent.h"
#include "tools/vexafs/commands/Interruption.h"
#include "tools/vexafs/output/EscapedText.h"
#include "tools/vexafs/host/StatusMeaning.h"

namespace vexafs::commands {

CopyLanes::CopyLanes(output::Progress& progress, size_t lanes)
    : m_progress(progress), m_buffers(lanes), m_lanes(lanes, [this](Job& job, size_t lane) { Run(job, lane); }) {}

CopyLanes::~CopyLanes() { Finish(); }

void CopyLanes::Copy(host::OwnedHandle handle, const os::DestinationFolder& folder, std::string name, std::string shown,
                     std::optional<int64_t> modified, std::shared_ptr<const void> folderTime) {
  m_lanes.Queue(Job{std::move(handle), folder, std::move(name), std::move(shown), modified, std::move(folderTime)});
}

bool CopyLanes::Finish() {
  m_lanes.Finish();
  std::lock_guard<std::mutex> lock(m_mutex);
  return !m_failed;
}

void CopyLanes::Fail(const std::string& message) {
  PrintError(message);
  std::lock_guard<std::mutex> lock(m_mutex);
  m_failed = true;
}

void CopyLanes::Run(Job& job, size_t lane) {
  if (!Interrupted()) CopyOne(job, m_buffers[lane]);
}

void CopyLanes::CopyOne(Job& job, host::ChunkBuffer& buffer) {
  os::OutputFile output;
  std::string error;
  if (!output.Create(job.folder, job.name, error)) {
    Fail(error);
    return;
  }
  for (;;) {
    if (Interrupted()) return;  // the output's destructor removes the partial file
    FSStatus status = StatusOk;
    const int64_t n = host::ReadFull(job.handle.get(), buffer.data(), buffer.size(), status);
    if (n < 0) {
      Fail(output::Shown(job.shown) + ": read through the plug-in failed: " + host::DescribeStatus(status));
      return;
    }
    if (n > 0 && !output.Write(buffer.data(), static_cast<size_t>(n), error)) {
      Fail(error);
      return;
    }
    {
      std::lock_guard<std::mutex> lock(m_mutex);
      m_progress.AddBytes(static_cast<uint64_t>(n));
    }
    if (static_cast<size_t>(n) < buffer.size()) break;  // ReadFull has seen the end of the file
  }
  if (!output.Commit(job.modified, error)) {
    Fail(error);
    return;
  }
  std::lock_guard<std::mutex> lock(m_mutex);
  m_progress.FileDone(job.shown);
}

}  // namespace vexafs::commands
