/*
 * Walks the plug-in's tree and the folder on disk side by side and records mismatches as
 * differences, carrying on after one so that a single run can find many. Compare hands the root to
 * CompareFolder, which pairs children by name, and CompareEntry recurses into folders or compares
 * a file's time, size and bytes. The buffers, the cycle stack, the progress and the optional sink
 * are shared by the whole walk. Each block read through the plug-in serves both the sink and the
 * comparison, so the content is read once.
 */
#include "tools/vexafs/TreeComparison.h"

#include <cstring>
#include <ctime>
#include <map>
#include "tools/vexafs/EntryFormat.h"
#include "tools/vexafs/FileContent.h"
#include "tools/vexafs/StatusText.h"

namespace vexa::host {

namespace {

const char* KindName(os::Kind kind) {
  switch (kind) {
    case os::Kind::Folder: return "folder";
    case os::Kind::File: return "file";
    case os::Kind::Missing: return "missing";
    default: return "special file";
  }
}

const char* KindName(const EntryInfo& info) { return info.isFolder ? "folder" : "file"; }

std::string LocalTime(int64_t seconds) {
  const std::time_t time = static_cast<std::time_t>(seconds);
  const std::tm* local = std::localtime(&time);
  // localtime returns null for a time it cannot represent; the raw count still tells the user
  // something.
  if (local == nullptr) return std::to_string(seconds) + " s since 1970";
  char text[64];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", local);
  return text;
}

}  // namespace

void TreeComparison::Report(const std::string& path, std::string problem, std::string plugin,
                            std::string disk, FSStatus status) {
  Difference difference;
  difference.path = path.empty() ? "." : path;
  difference.problem = std::move(problem);
  difference.plugin = std::move(plugin);
  difference.disk = std::move(disk);
  difference.status = status;
  m_differences.push_back(std::move(difference));
}

void TreeComparison::Compare(const EntryNode& root, const std::string& diskPath) {
  // Both buffers have the same size, so full reads on the two sides cover the same byte range and
  // can be compared directly.
  m_pluginBuffer.resize(kChunkSize);
  m_diskBuffer.resize(kChunkSize);
  const os::DiskEntry disk = os::Describe(diskPath);
  if (disk.kind != os::Kind::Folder) {
    Report("", "kind differs", KindName(root.info), KindName(disk.kind));
    return;
  }
  CompareTime(root, disk);
  // The root does not pass through CompareEntry, so its time is compared and it is entered here.
  // Without the Enter, a link back to the root would not be matched on its first appearance.
  m_cycles.Enter(diskPath, root.info.path);
  CompareFolder(root, diskPath);
  m_cycles.Leave();
}

void TreeComparison::CompareFolder(const EntryNode& folder, const std::string& diskPath) {
  std::vector<os::DiskEntry> listing;
  std::string error;
  if (!os::ListFolder(diskPath, listing, error)) {
    Report(folder.info.path, "cannot list on disk", std::string(), error);
    return;
  }
  std::map<std::string, os::DiskEntry> onDisk;
  // The pair builds its key before its value, so the name is copied before entry is moved from.
  for (os::DiskEntry& entry : listing) onDisk.emplace(entry.name, std::move(entry));
  std::map<std::string, int> seen;
  for (const EntryNode& child : folder.children) {
    // seen counts duplicates and later tells which disk names the plug-in showed. Only the first
    // of several equal names is compared.
    if (seen[child.info.name]++ > 0) {
      Report(child.info.path, "listed more than once by the plug-in");
      continue;
    }
    auto match = onDisk.find(child.info.name);
    if (match == onDisk.end()) {
      Report(child.info.path, "shown by the plug-in but not on disk", KindName(child.info));
      continue;
    }
    CompareEntry(child, match->second, os::Join(diskPath, match->first));
  }
  for (const auto& [name, entry] : onDisk)
    if (seen.count(name) == 0)
      Report(folder.info.path.empty() ? name : folder.info.path + "/" + name,
             "on disk but not shown by the plug-in", std::string(), KindName(entry.kind));
}

void TreeComparison::CompareEntry(const EntryNode& node, const os::DiskEntry& disk,
                                  const std::string& diskPath) {
  // Has to come before the kind check, which would report a special file shown as a file. A
  // special file shown as a folder falls through and is reported there.
  if (disk.kind == os::Kind::Other && !node.info.isFolder) {
    CompareSpecial(node, disk);
    return;
  }
  const os::Kind kind = node.info.isFolder ? os::Kind::Folder : os::Kind::File;
  if (disk.kind != kind) {
    Report(node.info.path, "kind differs", KindName(node.info), KindName(disk.kind));
    return;
  }
  CompareTime(node, disk);
  if (node.info.isFolder) {
    // On a match nothing was pushed, so this branch returns without Leave. The cut itself is only
    // a note; children listed below it are a difference.
    if (const std::optional<std::string> ancestor = m_cycles.Enter(diskPath, node.info.path)) {
      NoteCut(node.info.path, *ancestor);
      if (!node.children.empty()) Report(node.info.path, "a folder that is its own ancestor is listed with children");
      return;
    }
    CompareFolder(node, diskPath);
    m_cycles.Leave();
    return;
  }
  // A size mismatch does not end the comparison: reading the contents can still tell where they
  // part.
  if (node.info.size != disk.size)
    Report(node.info.path, "size differs", std::to_string(node.info.size), std::to_string(disk.size));
  CompareContent(node, disk, diskPath);
  m_progress.FileDone(node.info.path);
}

// A FIFO, socket or device is shown as a file of size 0 that cannot be opened; neither side
// opens it (an open could block), and it has no content for the manifest.
void TreeComparison::CompareSpecial(const EntryNode& node, const os::DiskEntry& disk) {
  CompareTime(node, disk);
  if (node.info.size != 0) Report(node.info.path, "size differs", std::to_string(node.info.size), "0 (a special file)");
  m_progress.FileDone(node.info.path);
}

void TreeComparison::CompareTime(const EntryNode& node, const os::DiskEntry& disk) {
  const EntryTime& time = node.info.modified;
  if (time.status != StatusOk) {
    Report(node.info.path, "no modification time from the plug-in", std::string(),
           LocalTime(disk.modified), time.status);
    return;
  }
  int64_t seconds = 0;
  // Compared in whole seconds with no tolerance; a time that cannot be converted counts as
  // different.
  if (!ToUnixSeconds(time.value, seconds) || seconds != disk.modified)
    Report(node.info.path, "modification time differs", FormatTime(time.value), LocalTime(disk.modified));
}

void TreeComparison::CompareContent(const EntryNode& node, const os::DiskEntry& disk, const std::string& diskPath) {
  FSStatus status = StatusOk;
  OwnedHandle handle = OpenThroughPlugin(node.entry, status);
  // The return waits until the disk file has been tried too, so that failures on both sides are
  // reported in one run.
  if (!handle) Report(node.info.path, "cannot open through the plug-in", std::string(), std::string(), status);
  os::InputFile file;
  std::string error;
  // An empty file is not opened on disk: its content is known, and in the Windows build a
  // FIFO or socket looks like one.
  const bool diskEmpty = disk.size == 0;
  bool diskOpen = diskEmpty || file.Open(diskPath, error);
  if (!diskOpen) Report(node.info.path, "cannot open on disk", std::string(), error);
  if (!handle) return;
  // With a sink the plug-in's content is wanted even when the disk file cannot be opened, so
  // reading goes on without comparing. From Begin on, each way out calls End exactly once, with
  // false after a failed read.
  if (m_sink != nullptr) m_sink->Begin(node.info.path);
  else if (!diskOpen) return;

  uint64_t offset = 0;
  bool differs = false;
  for (;;) {
    const int64_t got = ReadFull(handle.get(), m_pluginBuffer.data(), m_pluginBuffer.size(), status);
    if (got < 0) {
      Report(node.info.path, "read through the plug-in failed at byte " + std::to_string(offset),
             std::string(), std::string(), status);
      if (m_sink != nullptr) m_sink->End(false);
      return;
    }
    if (m_sink != nullptr) m_sink->Data(m_pluginBuffer.data(), static_cast<size_t>(got));
    if (diskOpen && !differs) {
      // An empty disk file counts as zero bytes read, so any content from the plug-in is reported
      // as a different end at byte 0.
      const int64_t want = diskEmpty ? 0 : ReadFull(file, m_diskBuffer.data(), m_diskBuffer.size(), error);
      if (want < 0) {
        Report(node.info.path, "read on disk failed at byte " + std::to_string(offset), std::string(), error);
        diskOpen = false;
      } else if (got != want || std::memcmp(m_pluginBuffer.data(), m_diskBuffer.data(), static_cast<size_t>(got)) != 0) {
        // The search covers only the bytes both sides have. With offset 1048576, got 10 and want
        // 8, and the first 8 equal, at stops at 8 and the disk side is reported to end at byte
        // 1048584.
        const size_t common = static_cast<size_t>(got < want ? got : want);
        size_t at = 0;
        while (at < common && m_pluginBuffer[at] == m_diskBuffer[at]) ++at;
        const std::string where = std::to_string(offset + at);
        if (at < common)
          Report(node.info.path, "contents differ at byte " + where);
        else
          Report(node.info.path, "contents end differently", (got < want ? "ends at byte " + where : std::string()),
                 (want < got ? "ends at byte " + where : std::string()));
        // Ends comparing for this file, so it gets one content report; with a sink the plug-in
        // side is still read to its end.
        differs = true;
      }
    }
    m_progress.AddBytes(static_cast<uint64_t>(got));
    offset += static_cast<uint64_t>(got);
    // A short read does not end the loop, only an empty one does. If the plug-in's file ends on a
    // chunk boundary and the disk file goes on, the extra round sees got 0 against want above 0
    // and reports it. Without a sink there is no reason to read on after a difference or a disk
    // failure.
    if (got == 0 || (m_sink == nullptr && (differs || !diskOpen))) break;
  }
  if (m_sink != nullptr) m_sink->End(true);
}

}  // namespace vexa::host
