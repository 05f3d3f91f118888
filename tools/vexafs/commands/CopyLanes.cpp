#include "tools/vexafs/commands/CopyLanes.h"

#include "tools/vexafs/commands/CommandSupport.h"
#include "tools/vexafs/disk/FileContent.h"
#include "tools/vexafs/commands/Interruption.h"
#include "tools/vexafs/output/EscapedText.h"
#include "tools/vexafs/host/StatusMeaning.h"

namespace vexa::host {

namespace {
// Open handles waiting per lane: enough to keep a lane busy, few enough for the handle limit.
constexpr size_t kQueuedPerLane = 4;
}  // namespace

CopyLanes::CopyLanes(Progress& progress, size_t lanes) : m_progress(progress) {
  for (size_t i = 0; i < lanes; ++i) m_lanes.push_back(std::make_unique<Lane>());
  for (auto& lane : m_lanes) {
    Lane* self = lane.get();
    lane->thread = std::thread([this, self] { Run(*self); });
  }
}

CopyLanes::~CopyLanes() { Finish(); }

void CopyLanes::Push(Lane& lane, Job job) {
  {
    std::unique_lock<std::mutex> lock(m_mutex);
    lane.changed.wait(lock, [&lane] { return lane.jobs.size() < kQueuedPerLane; });
    lane.jobs.push_back(std::move(job));
  }
  lane.changed.notify_all();
}

void CopyLanes::Copy(OwnedHandle handle, const os::DestinationFolder& folder, std::string name, std::string shown,
                     std::optional<int64_t> modified, std::shared_ptr<const void> folderTime) {
  m_next = (m_next + 1) % m_lanes.size();
  Push(*m_lanes[m_next],
       Job{std::move(handle), folder, std::move(name), std::move(shown), modified, std::move(folderTime)});
}

bool CopyLanes::Finish() {
  if (!m_finished) {
    m_finished = true;
    for (auto& lane : m_lanes) Push(*lane, Job{});
    for (auto& lane : m_lanes) lane->thread.join();
  }
  std::lock_guard<std::mutex> lock(m_mutex);
  return !m_failed;
}

void CopyLanes::Fail(const std::string& message) {
  PrintError(message);
  std::lock_guard<std::mutex> lock(m_mutex);
  m_failed = true;
}

void CopyLanes::Run(Lane& lane) {
  ChunkBuffer buffer;
  for (;;) {
    Job job;
    {
      std::unique_lock<std::mutex> lock(m_mutex);
      lane.changed.wait(lock, [&lane] { return !lane.jobs.empty(); });
      job = std::move(lane.jobs.front());
      lane.jobs.pop_front();
    }
    lane.changed.notify_all();
    if (!job.handle) return;
    if (!Interrupted()) CopyOne(job, buffer);
  }
}

void CopyLanes::CopyOne(Job& job, ChunkBuffer& buffer) {
  os::OutputFile output;
  std::string error;
  if (!output.Create(job.folder, job.name, error)) {
    Fail(error);
    return;
  }
  for (;;) {
    if (Interrupted()) return;  // the output's destructor removes the partial file
    FSStatus status = StatusOk;
    const int64_t n = ReadFull(job.handle.get(), buffer.data(), buffer.size(), status);
    if (n < 0) {
      Fail(Shown(job.shown) + ": read through the plug-in failed: " + DescribeStatus(status));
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

}  // namespace vexa::host
