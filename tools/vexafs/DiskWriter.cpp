#include "tools/vexafs/DiskWriter.h"

#include "tools/vexafs/CommandSupport.h"
#include "tools/vexafs/OsAccess.h"

namespace vexa::host {

DiskWriter::DiskWriter(Progress& progress, size_t bufferCount, size_t bufferSize) : m_progress(progress) {
  for (size_t i = 0; i < bufferCount; ++i) m_free.emplace_back(bufferSize);
  m_thread = std::thread([this] { Run(); });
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

void DiskWriter::Push(Job job) {
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_jobs.push_back(std::move(job));
  }
  m_changed.notify_all();
}

void DiskWriter::MakeFolder(const std::string& path) { Push(Job{Kind::MakeFolder, path, {}, {}, 0, {}}); }

void DiskWriter::BeginFile(const std::string& path, const std::string& shown) {
  Push(Job{Kind::BeginFile, path, shown, {}, 0, {}});
}

void DiskWriter::Write(std::vector<char> buffer, size_t count) {
  Push(Job{Kind::Write, {}, {}, std::move(buffer), count, {}});
}

void DiskWriter::EndFile(std::optional<int64_t> modified) { Push(Job{Kind::EndFile, {}, {}, {}, 0, modified}); }

void DiskWriter::AbortFile() { Push(Job{Kind::AbortFile, {}, {}, {}, 0, {}}); }

void DiskWriter::SetTime(const std::string& path, int64_t modified) {
  Push(Job{Kind::SetTime, path, {}, {}, 0, modified});
}

bool DiskWriter::Finish() {
  if (m_thread.joinable()) {
    Push(Job{Kind::Stop, {}, {}, {}, 0, {}});
    m_thread.join();
  }
  std::lock_guard<std::mutex> lock(m_mutex);
  return !m_failed;
}

void DiskWriter::Fail(const std::string& message) {
  PrintError(message);
  std::lock_guard<std::mutex> lock(m_mutex);
  m_failed = true;
}

void DiskWriter::Run() {
  for (;;) {
    Job job;
    {
      std::unique_lock<std::mutex> lock(m_mutex);
      m_changed.wait(lock, [this] { return !m_jobs.empty(); });
      job = std::move(m_jobs.front());
      m_jobs.pop_front();
    }
    if (job.kind == Kind::Stop) return;
    Execute(job);
    if (job.kind == Kind::Write) ReturnBuffer(std::move(job.buffer));
  }
}

void DiskWriter::Execute(Job& job) {
  std::string error;
  switch (job.kind) {
    case Kind::MakeFolder:
      if (!os::MakeFolder(job.path, error)) Fail(error);
      break;
    case Kind::BeginFile:
      m_file = std::make_unique<os::OutputFile>();
      m_shown = job.shown;
      if (!m_file->Create(job.path, error)) {
        Fail(error);
        m_file.reset();
      }
      break;
    case Kind::Write:
      if (m_file && !m_file->Write(job.buffer.data(), job.count, error)) {
        Fail(error);
        m_file.reset();
      }
      m_progress.AddBytes(job.count);
      break;
    case Kind::EndFile:
      if (m_file) {
        if (m_file->Commit(job.modified, error))
          m_progress.FileDone(m_shown);
        else
          Fail(error);
      }
      m_file.reset();
      break;
    case Kind::AbortFile:
      m_file.reset();
      break;
    case Kind::SetTime:
      if (!os::SetModificationTime(job.path, *job.modified, error)) Fail(error);
      break;
    case Kind::Stop:
      break;
  }
}

}  // namespace vexa::host
