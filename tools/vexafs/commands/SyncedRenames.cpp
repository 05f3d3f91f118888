#include "tools/vexafs/commands/SyncedRenames.h"

#include "tools/vexafs/commands/Interruption.h"
#include "tools/vexafs/commands/Lanes.h"
#include "tools/vexafs/host/FileContent.h"
#include "tools/vexafs/output/EscapedText.h"

namespace vexafs::commands {

namespace {

// A batch: a thousand files, or 64 MiB (each file is smaller than a chunk). On 5,000 files of
// up to 4 KiB, one fsync each made the extract 6 to 10 times as long as without any sync; a
// sync per batch costs about as much as the copy into a new folder, and less than twice it
// over 30,000 existing files (where cp -r takes longer still).
constexpr size_t kBatchFiles = 1000;
constexpr uint64_t kBatchBytes = 64 * host::kChunkSize;
constexpr size_t kRenameThreads = kContentLanes;

}  // namespace

SyncedRenames::SyncedRenames(std::function<void(const Closed&)> placed, std::function<void(const std::string&)> failed)
    : m_placed(std::move(placed)), m_failed(std::move(failed)), m_thread([this] { Run(); }) {}

SyncedRenames::~SyncedRenames() { Finish(false); }

void SyncedRenames::Add(Closed closed) {
  std::unique_lock<std::mutex> lock(m_mutex);
  m_gatheredBytes += closed.size;
  m_gathering.push_back(std::move(closed));
  if (m_gathering.size() < kBatchFiles && m_gatheredBytes < kBatchBytes) return;
  m_changed.wait(lock, [this] { return m_ready.empty(); });
  m_ready.swap(m_gathering);
  m_gatheredBytes = 0;
  m_changed.notify_all();
}

void SyncedRenames::Finish(bool place) {
  {
    std::unique_lock<std::mutex> lock(m_mutex);
    if (m_stopping) return;
    if (place) {
      m_changed.wait(lock, [this] { return m_ready.empty(); });
      m_ready.swap(m_gathering);
    } else {
      m_dropped = m_dropped || !m_gathering.empty() || !m_ready.empty();
      m_ready.clear();
    }
    m_gathering.clear();
    m_stopping = true;
  }
  m_changed.notify_all();
  m_thread.join();
}

bool SyncedRenames::dropped() {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_dropped;
}

void SyncedRenames::Run() {
  for (;;) {
    std::vector<Closed> batch;
    {
      std::unique_lock<std::mutex> lock(m_mutex);
      m_changed.wait(lock, [this] { return !m_ready.empty() || m_stopping; });
      if (m_ready.empty()) return;
      batch.swap(m_ready);
    }
    m_changed.notify_all();
    Place(batch);
  }
}

void SyncedRenames::Place(std::vector<Closed>& batch) {
  if (Interrupted()) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_dropped = true;  // by the files' destructors
    return;
  }
  std::string error;
  if (!batch.front().file->folder().SyncFileSystem(error)) {
    for (const Closed& closed : batch) m_failed(output::Shown(closed.shown) + ": not written through to the disk: " + error);
    return;
  }
  // A rename over an existing file costs the removal of that file: the renames of a batch are
  // shared among a few threads, as the lanes that copy share the copies.
  const auto rename = [this, &batch](size_t first) {
    std::string reason;
    for (size_t i = first; i < batch.size(); i += kRenameThreads) {
      if (batch[i].file->Rename(reason))
        m_placed(batch[i]);
      else
        m_failed(reason);
    }
  };
  std::vector<std::thread> helpers;
  for (size_t first = 1; first < kRenameThreads; ++first) helpers.emplace_back(rename, first);
  rename(0);
  for (std::thread& helper : helpers) helper.join();
}

}  // namespace vexafs::commands
