/*
 * Copies queued files on several threads. Copy hands a job to the lanes, and a lane runs CopyOne
 * with its own buffer; the finished file is then renamed at once if large, or passed to m_renames
 * if small. Failures from both meet in Fail, which sets the flag that Finish returns.
 */
#include "tools/vexafs/commands/CopyLanes.h"

#include "tools/vexafs/commands/CommandSupport.h"
#include "tools/vexafs/host/FileContent.h"
#include "tools/vexafs/commands/Interruption.h"
#include "tools/vexafs/output/EscapedText.h"
#include "tools/vexafs/host/StatusMeaning.h"

namespace vexafs::commands {

namespace {

// A copy of at least this size is synced by itself before its rename: beside its writing the
// sync costs little. Smaller ones are synced a batch at a time.
constexpr uint64_t kSyncAlone = host::kChunkSize;

std::string Delivered(uint64_t delivered, uint64_t listed) {
  return "the plug-in delivered " + std::to_string(delivered) + " of " + std::to_string(listed) + " bytes";
}

}  // namespace

CopyLanes::CopyLanes(output::Progress& progress, size_t lanes)
    : m_progress(progress),
      m_buffers(lanes),
      m_renames([this](const SyncedRenames::Closed& closed) { m_progress.FileWritten(closed.shown, closed.size); },
                [this](const std::string& message) { Fail(message); }),
      m_lanes(lanes, [this](Job& job, size_t lane) { Run(job, lane); }) {}

// Covers a caller that leaves early. After an explicit Finish this is a second call, so the inner
// Finish calls have to tolerate repetition.
CopyLanes::~CopyLanes() { Finish(); }

void CopyLanes::Copy(Source source, const os::DestinationFolder& folder, std::string name, std::string shown,
                     std::optional<int64_t> modified, std::shared_ptr<const void> folderTime) {
  m_lanes.Queue(Job{std::move(source), folder, std::move(name), std::move(shown), modified, std::move(folderTime)});
}

bool CopyLanes::Finish() {
  // The lanes must stop first, because until then they can still add small copies to m_renames.
  m_lanes.Finish();
  m_renames.Finish(!Interrupted());
  std::lock_guard<std::mutex> lock(m_mutex);
  return !m_failed;
}

bool CopyLanes::removedPartial() {
  // Asked before locking: m_renames reports failures through Fail, which takes m_mutex itself.
  const bool dropped = m_renames.dropped();
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_removedPartial || dropped;
}

void CopyLanes::Fail(const std::string& message) {
  PrintError(message);
  m_progress.NotCopied();
  std::lock_guard<std::mutex> lock(m_mutex);
  m_failed = true;
}

void CopyLanes::Run(Job& job, size_t lane) {
  // After an interruption the jobs still queued pass through here without creating a file or
  // counting as failed.
  if (!Interrupted()) CopyOne(job, m_buffers[lane]);
}

void CopyLanes::CopyOne(Job& job, host::ChunkBuffer& buffer) {
  // Held by pointer so that a small copy can move on to m_renames; an early return destroys it,
  // and the partial file with it.
  auto file = std::make_unique<os::OutputFile>();
  os::OutputFile& output = *file;
  std::string error;
  if (!output.Create(job.folder, job.name, error)) {
    Fail(error);
    return;
  }
  const std::optional<os::FileStamp>& before = job.source.before;
  if (before && before->sparse) output.KeepHoles();
  uint64_t delivered = 0;
  for (;;) {
    if (Interrupted()) {
      std::lock_guard<std::mutex> lock(m_mutex);
      m_removedPartial = true;  // by the output's destructor
      return;
    }
    FSStatus status = StatusOk;
    const int64_t n = host::ReadFull(job.source.handle.get(), buffer.data(), buffer.size(), status);
    if (n < 0) {
      Fail(output::Shown(job.shown) + ": read through the plug-in failed: " + host::DescribeStatus(status));
      return;
    }
    if (n > 0 && !output.Write(buffer.data(), static_cast<size_t>(n), error)) {
      Fail(error);
      return;
    }
    delivered += static_cast<uint64_t>(n);
    m_progress.AddBytes(static_cast<uint64_t>(n));
    // A file that exactly fills the buffer needs a second read, which returns 0 and ends the loop
    // here.
    if (static_cast<size_t>(n) < buffer.size()) break;  // ReadFull has seen the end of the file
  }
  // A file another program wrote to meanwhile may be torn: part old, part new content.
  const std::optional<os::FileStamp> after = before ? os::StampOf(job.source.diskPath) : std::nullopt;
  const uint64_t listed = job.source.listedSize;
  // Checked before the size, so a file that grew meanwhile is reported as changed, with both
  // sizes, and not as a short or long delivery. Without a first stamp only the size is compared.
  if (before && (!after || !os::SameContentStamp(*before, *after))) {
    Fail(output::Shown(job.shown) + ": changed while read" + (delivered != listed ? " (" + Delivered(delivered, listed) + ")" : "") +
         "; not copied");
    return;
  }
  if (delivered != listed) {
    Fail(output::Shown(job.shown) + ": " + Delivered(delivered, listed) + "; not copied");
    return;
  }
  // With kSyncAlone at 1048576, a copy of 1048576 bytes is synced and renamed here, while one of
  // 1048575 is only closed and waits for its batch.
  const bool alone = delivered >= kSyncAlone;
  if (!output.Close(job.modified, alone, error) || (alone && !output.Rename(error))) {
    Fail(error);
    return;
  }
  // A rename changes the folder's modification time, so a small copy takes folderTime along until
  // it is placed; a large one is already in place.
  if (alone)
    m_progress.FileWritten(job.shown, delivered);
  else
    m_renames.Add(SyncedRenames::Closed{std::move(file), job.shown, delivered, std::move(job.folderTime)});
}

}  // namespace vexafs::commands
