/*
 * Spreads file writing over several threads, each fed by its own job queue. BeginFile moves to the
 * next lane, and the calls that follow go to that same lane, so the steps of one file run in
 * order; they must therefore come from one thread. Buffers circulate from TakeBuffer through Write
 * to a lane and back to the free list, which makes the caller wait when the disk falls behind.
 * Finish ends the lanes, and nothing may be queued after it.
 */
#include "tools/vexafs/DiskWriter.h"

#include "tools/vexafs/CommandSupport.h"

namespace vexa::host {

DiskWriter::DiskWriter(Progress& progress, size_t writers, size_t bufferCount, size_t bufferSize)
    : m_progress(progress) {
  for (size_t i = 0; i < bufferCount; ++i) m_free.emplace_back(bufferSize);
  for (size_t i = 0; i < writers; ++i) m_lanes.push_back(std::make_unique<Lane>());
  // Threads start once m_lanes is complete. Each keeps a plain pointer to its Lane, which stays
  // put because the vector holds it through a unique_ptr.
  for (auto& lane : m_lanes) {
    Lane* self = lane.get();
    lane->thread = std::thread([this, self] { Run(*self); });
  }
}

DiskWriter::~DiskWriter() { Finish(); }

std::vector<char> DiskWriter::TakeBuffer() {
  std::unique_lock<std::mutex> lock(m_mutex);
  m_changed.wait(lock, [this] { return !m_free.empty(); });
  std::vector<char> buffer = std::move(m_free.back());
  m_free.pop_back();
  return buffer;
}

void DiskWriter::ReturnBuffer(std::vector<char> buffer) {
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_free.push_back(std::move(buffer));
  }
  m_changed.notify_all();
}

void DiskWriter::Push(Lane& lane, Job job) {
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    lane.jobs.push_back(std::move(job));
  }
  // Wakes every waiter, since lanes and TakeBuffer share m_changed: a single wake-up could reach a
  // lane with an empty queue and be lost.
  m_changed.notify_all();
}

void DiskWriter::BeginFile(const std::string& path, const std::string& shown) {
  // With three lanes the files go to lanes 1, 2, 0, 1 and so on.
  m_current = (m_current + 1) % m_lanes.size();
  Push(*m_lanes[m_current], Job{Kind::BeginFile, path, shown, {}, 0, {}});
}

void DiskWriter::Write(std::vector<char> buffer, size_t count) {
  Push(*m_lanes[m_current], Job{Kind::Write, {}, {}, std::move(buffer), count, {}});
}

void DiskWriter::EndFile(std::optional<int64_t> modified) {
  Push(*m_lanes[m_current], Job{Kind::EndFile, {}, {}, {}, 0, modified});
}

void DiskWriter::AbortFile() { Push(*m_lanes[m_current], Job{Kind::AbortFile, {}, {}, {}, 0, {}}); }

bool DiskWriter::Finish() {
  if (!m_finished) {
    m_finished = true;
    // Stop queues behind the jobs already there, so pending files are still completed. m_finished
    // keeps the destructor from joining a second time.
    for (auto& lane : m_lanes) Push(*lane, Job{Kind::Stop, {}, {}, {}, 0, {}});
    for (auto& lane : m_lanes) lane->thread.join();
  }
  std::lock_guard<std::mutex> lock(m_mutex);
  return !m_failed;
}

void DiskWriter::Fail(const std::string& message) {
  PrintError(message);
  std::lock_guard<std::mutex> lock(m_mutex);
  m_failed = true;
}

void DiskWriter::Run(Lane& lane) {
  for (;;) {
    Job job;
    {
      std::unique_lock<std::mutex> lock(m_mutex);
      m_changed.wait(lock, [&lane] { return !lane.jobs.empty(); });
      job = std::move(lane.jobs.front());
      lane.jobs.pop_front();
    }
    if (job.kind == Kind::Stop) return;
    Execute(lane, job);
    if (job.kind == Kind::Write) ReturnBuffer(std::move(job.buffer));
  }
}

void DiskWriter::Execute(Lane& lane, Job& job) {
  std::string error;
  switch (job.kind) {
    case Kind::BeginFile:
      lane.file = std::make_unique<os::OutputFile>();
      lane.shown = job.shown;
      if (!lane.file->Create(job.path, error)) {
        Fail(error);
        lane.file.reset();
      }
      break;
    case Kind::Write:
      if (lane.file && !lane.file->Write(job.buffer.data(), job.count, error)) {
        Fail(error);
        lane.file.reset();
      }
      {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Counted even when the file has failed and the chunk was skipped, so the progress keeps
        // pace with what was read.
        m_progress.AddBytes(job.count);
      }
      break;
    case Kind::EndFile:
      if (lane.file) {
        if (lane.file->Commit(job.modified, error)) {
          std::lock_guard<std::mutex> lock(m_mutex);
          m_progress.FileDone(lane.shown);
        } else {
          Fail(error);
        }
      }
      lane.file.reset();
      break;
    case Kind::AbortFile:
      lane.file.reset();
      break;
    case Kind::Stop:
      break;
  }
}

}  // namespace vexa::host
