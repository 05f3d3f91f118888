/*
 * Walks a plug-in's tree and the disk folder behind it in step and gathers every disagreement
 * found. Opening a level reads a folder's listing; its subfolders are entered first, and its files
 * and disk-only names are handled once the walk is back from them. m_path and m_diskPath are
 * shared by the whole walk: they grow on the way down and are cut back to lengths kept in each
 * level. Lanes report in no fixed order, so records are appended under m_mutex and sorted at the
 * end. SortedDifferences takes no lock, so call it after Compare has returned.
 */
#include "tools/vexafs/commands/TreeComparison.h"

#include <algorithm>
#include <cstring>
#include "tools/vexafs/output/EntryFormat.h"
#include "tools/vexafs/host/FileContent.h"
#include "tools/vexafs/host/StatusMeaning.h"
#include "tools/vexafs/disk/KeptStamps.h"
#include "tools/vexafs/disk/SystemNames.h"

namespace vexafs::commands {

// Per folder on the current path: the plug-in's listing, and what has been compared of it.
struct TreeComparison::Level {
  // Not owned: the caller's root, or an entry of the parent level's listing, which must therefore
  // stay unread while this level is open.
  IVexaFileSystemEntry* folder = nullptr;
  host::FolderListing listing;
  // Set for repeated names, for subfolders once looked at and for files once compared; later
  // passes skip what is set.
  std::vector<bool> done;  // by position in listing
  size_t next = 0;         // the next child to look at for a subfolder
  size_t pathLength = 0;   // of the folder's path in m_path
  size_t diskLength = 0;   // of its disk path in m_diskPath
};

namespace {

const char* KindName(os::Kind kind) {
  switch (kind) {
    case os::Kind::Folder: return "folder";
    case os::Kind::File: return "file";
    case os::Kind::Missing: return "missing";
    default: return "special file";
  }
}

const char* KindName(bool isFolder) { return isFolder ? "folder" : "file"; }

// The system's reason alone, without the disk path it starts with: the line names the entry.
std::string WithoutPath(const std::string& error, const std::string& diskPath) {
  // With disk path "/d/a", "/d/a: Permission denied" becomes "Permission denied"; an error without
  // that prefix is returned whole.
  const std::string prefix = diskPath + ": ";
  return error.compare(0, prefix.size(), prefix) == 0 ? error.substr(prefix.size()) : error;
}

// Orders paths as the walk meets them: component by component, a folder before what it holds.
bool WalkOrder(const std::string& a, bool aDiskOnly, const std::string& b, bool bDiskOnly) {
  // Whole components are compared because '.' sorts before '/': as plain strings "a.txt" would
  // come before "a/b", but here "a" is less than "a.txt", so the folder's contents stay together.
  size_t i = 0, j = 0;
  for (;;) {
    const size_t aEnd = std::min(a.find('/', i), a.size());
    const size_t bEnd = std::min(b.find('/', j), b.size());
    const bool aLast = aEnd == a.size(), bLast = bEnd == b.size();
    // The last component of a disk-only report comes after every other name of its folder.
    const bool aAfter = aLast && aDiskOnly, bAfter = bLast && bDiskOnly;
    // When just one side is a disk-only name at this depth, the other goes first: a disk-only "a"
    // comes after "z/f".
    if (aAfter != bAfter) return bAfter;
    const int order = std::string_view(a).substr(i, aEnd - i).compare(std::string_view(b).substr(j, bEnd - j));
    if (order != 0) return order < 0;
    // Equal so far: the path that ends here is the folder and precedes what it holds. If both end,
    // neither is less, as a sort requires.
    if (aLast || bLast) return aLast && !bLast;
    i = aEnd + 1;
    j = bEnd + 1;
  }
}

}  // namespace

// A sink needs the files one after another, so with one there are no lanes and a single pair of
// buffers. Without one, each lane has its own pair and the walking thread uses the last.
TreeComparison::TreeComparison(output::Progress& progress, ContentSink* sink)
    : m_progress(progress), m_sink(sink), m_buffers(sink == nullptr ? kContentLanes + 1 : 1) {
  if (sink == nullptr)
    m_lanes = std::make_unique<Lanes<ContentCheck>>(kContentLanes, [this](ContentCheck& check, size_t lane) {
      // The check carries its own path, since m_path has moved on by the time a lane runs.
      CompareBytes(check.handle.get(), check.file.get(), check.before, check.path, m_buffers[lane]);
    });
}
TreeComparison::~TreeComparison() = default;

// For the walking thread only, because it reads m_path without a lock; code that may run on a lane
// calls ReportAt with its own path.
void TreeComparison::Report(std::string problem, std::string plugin, std::string disk, FSStatus status,
                            bool diskOnly) {
  ReportAt(m_path, std::move(problem), std::move(plugin), std::move(disk), status, diskOnly);
}

// Takes m_mutex itself, so it must not be called with that mutex held. The root's empty path is
// recorded as ".".
void TreeComparison::ReportAt(const std::string& path, std::string problem, std::string plugin, std::string disk,
                              FSStatus status, bool diskOnly, bool unreadable) {
  Reported reported;
  reported.difference.path = path.empty() ? "." : path;
  reported.difference.problem = std::move(problem);
  reported.difference.plugin = std::move(plugin);
  reported.difference.disk = std::move(disk);
  reported.difference.status = status;
  reported.difference.unreadable = unreadable;
  reported.diskOnly = diskOnly;
  std::lock_guard<std::mutex> lock(m_mutex);
  m_reported.push_back(std::move(reported));
}

void TreeComparison::ReportUnreadable(std::string reason) {
  ReportAt(m_path, "unreadable on both sides", std::string(), std::move(reason), StatusOk, false, true);
}

std::vector<Difference> TreeComparison::SortedDifferences() const {
  std::vector<const Reported*> order;
  for (const Reported& reported : m_reported) order.push_back(&reported);
  // Stable, so several reports on one path keep the order in which they were made, such as a time
  // before a size.
  std::stable_sort(order.begin(), order.end(), [](const Reported* a, const Reported* b) {
    // "." goes back to the empty path, which sorts before every name; as "." the root would come
    // after a child named "-a".
    const std::string& pa = a->difference.path == "." ? std::string() : a->difference.path;
    const std::string& pb = b->difference.path == "." ? std::string() : b->difference.path;
    return WalkOrder(pa, a->diskOnly, pb, b->diskOnly);
  });
  std::vector<Difference> differences;
  for (const Reported* reported : order) differences.push_back(reported->difference);
  return differences;
}

// Cutting to the parent first drops the previous sibling, so calls can follow one another: parent
// length 3 turns "a/b/old" into "a/b/new". A length of 0 adds no slash.
void TreeComparison::EnterChild(size_t parentLength, std::string_view name) {
  m_path.resize(parentLength);
  if (parentLength > 0) m_path += '/';
  m_path += name;
}

void TreeComparison::Compare(IVexaFileSystemEntry* root, const std::string& diskPath) {
  m_path.clear();
  const bool isFolder = root->IsFolder() != 0;
  host::EntryTime modified;
  // Read before the disk is described, so a change made in between shows up as a difference.
  modified.status = root->GetModificationTime(&modified.value);
  const os::DiskEntry disk = os::Describe(diskPath);
  if (disk.kind != os::Kind::Folder || !isFolder) {
    Report("kind differs", KindName(isFolder), KindName(disk.kind));
    return;
  }
  CompareTime(modified, disk);
  // The root is entered too, so that a folder leading back to it is found to be its own ancestor.
  m_cycles.Enter(diskPath, m_path, disk.identity);
  m_diskPath = diskPath;
  CompareTree(root);
  m_cycles.Leave();
  // Lanes may still be adding reports until here; the results are read without the lock
  // afterwards.
  if (m_lanes) m_lanes->Finish();
}

void TreeComparison::CompareTree(IVexaFileSystemEntry* root) {
  OpenLevel(root, 0);
  size_t depth = 0;
  for (;;) {
    Level& level = *m_levels[depth];
    if (EnterNextSubfolder(level, depth)) {
      ++depth;
      continue;
    }
    FinishFolder(level);
    // The root's entry in m_cycles is left by Compare; the Leave below matches the Enter made for
    // a subfolder in EnterSubfolder.
    if (depth == 0) return;
    m_cycles.Leave();
    --depth;
  }
}

void TreeComparison::OpenLevel(IVexaFileSystemEntry* folder, size_t depth) {
  // A level is reused by later folders of the same depth, so each field is set again here. The
  // levels are held by pointer, so growing the vector leaves references to the shallower ones
  // valid.
  if (m_levels.size() <= depth) m_levels.push_back(std::make_unique<Level>());
  Level& level = *m_levels[depth];
  level.folder = folder;
  level.next = 0;
  level.pathLength = m_path.size();
  level.diskLength = m_diskPath.size();
  host::FolderListing& listing = level.listing;
  listing.Read(folder, host::InfoFields::SizeAndModified, true);
  level.done.assign(listing.size(), false);
  // Only neighbours are compared, which finds every repeat if the listing is in name order. For a,
  // b, b the second b is reported and marked done, and the first is still compared.
  for (size_t i = 1; i < listing.size(); ++i) {
    if (listing.Name(i) != listing.Name(i - 1)) continue;
    EnterChild(level.pathLength, listing.Name(i));
    Report("listed more than once by the plug-in");
    level.done[i] = true;
  }
  m_path.resize(level.pathLength);
}

bool TreeComparison::EnterNextSubfolder(Level& level, size_t depth) {
  const host::FolderListing& listing = level.listing;
  while (level.next < listing.size()) {
    // Advanced before the descent, so the next call resumes after this child once its subtree is
    // finished.
    const size_t i = level.next++;
    if (level.done[i] || !listing.IsFolder(i)) continue;
    level.done[i] = true;
    EnterChild(level.pathLength, listing.Name(i));
    m_diskPath.resize(level.diskLength);
    m_diskPath = os::Join(m_diskPath, std::string(listing.Name(i)));
    const os::DiskEntry disk = os::Describe(m_diskPath);
    // A folder that is missing on disk, or is something else there, has been reported and is not
    // entered; the loop goes on to its next sibling.
    if (CompareEntry(listing, i, disk) && EnterSubfolder(listing, i, disk.identity)) {
      OpenLevel(listing.Entry(i), depth + 1);
      return true;
    }
  }
  m_path.resize(level.pathLength);
  m_diskPath.resize(level.diskLength);
  return false;
}

void TreeComparison::FinishFolder(Level& level) {
  m_path.resize(level.pathLength);
  m_diskPath.resize(level.diskLength);
  // Cloned entries can be opened straight from the listing; otherwise live entries are needed.
  if (level.listing.filesCloned())
    CompareClonedFiles(level, m_diskPath);
  else
    CompareListedFiles(level.folder, level, m_diskPath);
  // The file passes leave the last child's name in m_path, and ReportDiskOnly takes the current
  // length as the folder's.
  m_path.resize(level.pathLength);
  ReportDiskOnly(level.listing, m_diskPath);
  m_path.resize(level.pathLength);
}

void TreeComparison::CompareClonedFiles(Level& level, const std::string& diskPath) {
  const host::FolderListing& listing = level.listing;
  const size_t parentLength = m_path.size();
  // Every subfolder was marked done before the folder is finished, so what remains is files.
  for (size_t i = 0; i < listing.size(); ++i) {
    if (level.done[i]) continue;
    level.done[i] = true;
    EnterChild(parentLength, listing.Name(i));
    CompareFile(listing.Entry(i), listing, i, os::Join(diskPath, std::string(listing.Name(i))));
  }
}

// Without clones the files are opened through a second listing; those that the plug-in no
// longer lists are still compared with the disk as it first showed them.
void TreeComparison::CompareListedFiles(IVexaFileSystemEntry* folder, Level& level, const std::string& diskPath) {
  const host::FolderListing& listing = level.listing;
  const size_t parentLength = m_path.size();
  std::string name;
  IVexaFileSystemEntry* child = nullptr;
  if (folder->GetFirstChild(&child) == StatusOk) {
    while (child != nullptr) {
      name.clear();
      os::AppendDiskName(name, child->GetName());
      const size_t i = listing.Find(name);
      // Find gives size() for an unknown name, so the bound is tested before done is indexed.
      // Names that appeared since the first listing, and repeats, are passed over.
      if (i < listing.size() && !level.done[i] && !listing.IsFolder(i)) {
        level.done[i] = true;
        EnterChild(parentLength, name);
        CompareFile(child, listing, i, os::Join(diskPath, name));
      }
      // The loop ends only on a null child, so a failed step hands the pointer's address to
      // ReleaseChild instead of comparing the same child again.
      if (folder->GetNextChild(&child) != StatusOk) folder->ReleaseChild(&child);
    }
  }
  for (size_t i = 0; i < listing.size(); ++i) {
    if (level.done[i]) continue;
    EnterChild(parentLength, listing.Name(i));
    // If the file has gone from the disk too, CompareEntry has already said so and no second
    // report is made.
    if (CompareEntry(listing, i, os::Describe(os::Join(diskPath, std::string(listing.Name(i))))))
      Report("no longer listed by the plug-in", KindName(false));
  }
}

bool TreeComparison::EnterSubfolder(const host::FolderListing& listing, size_t i,
                                    const std::optional<os::FolderIdentity>& identity) {
  // On true the entry stays in m_cycles until CompareTree leaves the folder; a cut folder is left
  // at once, keeping Enter and Leave paired.
  m_cycles.Enter(m_diskPath, m_path, identity);
  const std::optional<std::string> ancestor = m_cycles.SameAsAncestor();
  if (!ancestor) return true;
  m_cycles.Leave();
  NoteCut(m_path, *ancestor);
  IVexaFileSystemEntry* folder = listing.Entry(i);
  IVexaFileSystemEntry* child = nullptr;
  // A cut folder should be shown empty; one child is enough to prove otherwise, and it is released
  // straight away.
  if (folder->GetFirstChild(&child) == StatusOk && child != nullptr) {
    folder->ReleaseChild(&child);
    Report("a folder that is its own ancestor is listed with children");
  }
  return false;
}

bool TreeComparison::CompareEntry(const host::FolderListing& listing, size_t i, const os::DiskEntry& disk) {
  const bool isFolder = listing.IsFolder(i);
  if (disk.kind == os::Kind::Missing) {
    Report(std::string("a ") + KindName(isFolder) + " shown by the plug-in but not on disk");
    return false;
  }
  if (disk.kind != (isFolder ? os::Kind::Folder : os::Kind::File)) {
    Report("kind differs", KindName(isFolder), KindName(disk.kind));
    return false;
  }
  // A differing time or size still returns true, so the contents are compared as well.
  CompareTime(listing.Modified(i), disk);
  if (!isFolder && listing.Size(i) != disk.size)
    Report("size differs", std::to_string(listing.Size(i)), std::to_string(disk.size));
  return true;
}

void TreeComparison::CompareFile(IVexaFileSystemEntry* entry, const host::FolderListing& listing, size_t i,
                                 const std::string& diskPath) {
  const os::DiskEntry disk = os::Describe(diskPath);
  // Tested first, since CompareEntry would report a special file as a differing kind.
  if (disk.kind == os::Kind::Other) {
    CompareSpecial(listing, i, disk);
  } else {
    if (!CompareEntry(listing, i, disk)) return;
    CompareContent(entry, disk, diskPath);
  }
  // Lanes update the same progress. A file handed to a lane is counted here, possibly before its
  // bytes have been read.
  std::lock_guard<std::mutex> lock(m_mutex);
  m_progress.FileDone(m_path);
}

// A FIFO, socket or device is shown as a file of size 0 that cannot be opened; neither side
// opens it (an open could block), and it has no content for the manifest.
void TreeComparison::CompareSpecial(const host::FolderListing& listing, size_t i, const os::DiskEntry& disk) {
  CompareTime(listing.Modified(i), disk);
  if (listing.Size(i) != 0) Report("size differs", std::to_string(listing.Size(i)), "0 (a special file)");
}

void TreeComparison::CompareTime(const host::EntryTime& time, const os::DiskEntry& disk) {
  if (disk.modified < 0) ++m_stampsBefore1970;
  if (time.status != StatusOk) {
    Report("no modification time from the plug-in (the disk's: " + output::FormatLocalSeconds(disk.modified) + ")", std::string(),
           std::string(), time.status);
    return;
  }
  int64_t seconds = 0;
  // The disk's stamp is compared in the form a host is given, while the message shows the real
  // one. A plug-in time that cannot be converted counts as different.
  if (!output::ToUnixSeconds(time.value, seconds) || seconds != os::KeptModificationTime(disk.modified))
    Report("modification time differs", output::FormatTime(time.value), output::FormatLocalSeconds(disk.modified));
}

void TreeComparison::ReportDiskOnly(const host::FolderListing& listing, const std::string& diskPath) {
  std::vector<std::string> diskOnly;
  std::string error;
  const bool listed = os::ForEachName(diskPath, error, [&](std::string_view name) {
    // The name is copied, as the view is not relied on after the callback.
    if (listing.Find(name) == listing.size()) diskOnly.emplace_back(name);
  });
  if (!listed) {
    error = WithoutPath(error, diskPath);
    // The plug-in, which cannot tell a folder it cannot list from an empty one, showed nothing.
    if (listing.size() == 0)
      ReportUnreadable(error);
    else
      Report("cannot list on disk", std::string(), error);
    return;
  }
  std::sort(diskOnly.begin(), diskOnly.end());
  const size_t parentLength = m_path.size();
  for (const std::string& name : diskOnly) {
    EnterChild(parentLength, name);
    const os::Kind kind = os::Describe(os::Join(diskPath, name)).kind;
    Report(kind == os::Kind::Missing ? std::string("listed on disk, where it cannot be examined, and not shown by the plug-in")
                                     : std::string("a ") + KindName(kind) + " on disk that the plug-in does not show",
           std::string(), std::string(), StatusOk, true);
  }
}

void TreeComparison::CompareContent(IVexaFileSystemEntry* entry, const os::DiskEntry& disk,
                                    const std::string& diskPath) {
  FSStatus status = StatusOk;
  host::OwnedHandle handle = host::OpenThroughPlugin(entry, status);
  auto file = std::make_unique<os::InputFile>();
  std::string error;
  // Both sides are asked to open every file, an empty one too (natively only regular files
  // get here; a special file was told apart before).
  const bool diskOpen = file->Open(diskPath, error);
  if (!diskOpen) error = WithoutPath(error, diskPath);
  // Taken before the first read, so that a write during the comparison changes it; without a stamp
  // that check is skipped.
  const std::optional<os::FileStamp> before = diskOpen ? file->Stamp() : std::nullopt;
  if (!handle && !diskOpen) {
    ReportUnreadable(error);
    return;
  }
  if (!handle) Report("cannot open through the plug-in", std::string(), std::string(), status);
  if (!diskOpen) Report("cannot open on disk", std::string(), error);
  if (!handle) return;
  // With a sink the plug-in's side is still read to its end, even when the disk's cannot be
  // opened.
  if (m_sink == nullptr && !diskOpen) return;
  // A file of one chunk or less costs less to compare than to hand to a lane.
  if (m_sink == nullptr && disk.size > host::kChunkSize) {
    // The lane becomes the owner of the handle and the file; the path is copied.
    m_lanes->Queue(ContentCheck{std::move(handle), std::move(file), before, m_path});
    return;
  }
  // Begun only once the handle is open, because each way out of CompareBytes calls End once.
  if (m_sink != nullptr) m_sink->Begin(m_path);
  CompareBytes(handle.get(), diskOpen ? file.get() : nullptr, before, m_path, m_buffers.back());
}

bool TreeComparison::ChangedWhileRead(const os::InputFile* file, const std::optional<os::FileStamp>& before,
                                      const std::string& path) {
  if (file == nullptr || !before) return false;
  const std::optional<os::FileStamp> after = file->Stamp();
  // A stamp that can no longer be read counts as a change.
  if (after && os::SameContentStamp(*before, *after)) return false;
  ReportAt(path, "changed while read");
  return true;
}

void TreeComparison::CompareBytes(IVexaFileSystemFileHandle* handle, os::InputFile* file,
                                  const std::optional<os::FileStamp>& before, const std::string& path,
                                  Buffers& buffers) {
  host::ChunkBuffer& pluginBuffer = buffers.plugin;
  host::ChunkBuffer& diskBuffer = buffers.disk;
  bool diskOpen = file != nullptr;
  FSStatus status = StatusOk;
  std::string error;
  uint64_t offset = 0;
  bool differs = false;
  for (;;) {
    const int64_t got = host::ReadFull(handle, pluginBuffer.data(), pluginBuffer.size(), status);
    if (got < 0) {
      ReportAt(path, "read through the plug-in failed at byte " + std::to_string(offset), std::string(), std::string(),
               status);
      if (m_sink != nullptr) m_sink->End(false);
      return;
    }
    if (m_sink != nullptr) m_sink->Data(pluginBuffer.data(), static_cast<size_t>(got));
    // After the first difference or a disk failure the disk is not read again, so at most one of
    // these is reported.
    if (diskOpen && !differs) {
      const int64_t want = host::ReadFull(*file, diskBuffer.data(), diskBuffer.size(), error);
      if (want < 0) {
        ReportAt(path, "read on disk failed at byte " + std::to_string(offset), std::string(), error);
        diskOpen = false;
      } else if (got != want || std::memcmp(pluginBuffer.data(), diskBuffer.data(), static_cast<size_t>(got)) != 0) {
        // Bytes past the shorter side are left over from earlier chunks and must not be compared.
        // With 10 bytes against the disk's 7, all 7 equal, at stops at 7 and the disk is said to
        // end at offset + 7.
        const size_t common = static_cast<size_t>(got < want ? got : want);
        size_t at = 0;
        while (at < common && pluginBuffer[at] == diskBuffer[at]) ++at;
        const std::string where = std::to_string(offset + at);
        if (at < common)
          ReportAt(path, "contents differ at byte " + where);
        else
          ReportAt(path, got < want ? "the plug-in's content ends at byte " + where + ", the disk's goes on"
                                    : "the disk's content ends at byte " + where + ", the plug-in's goes on");
        differs = true;
      }
    }
    {
      // Held for the update alone, so that lanes do not wait for each other's reads.
      std::lock_guard<std::mutex> lock(m_mutex);
      m_progress.AddBytes(static_cast<uint64_t>(got));
    }
    offset += static_cast<uint64_t>(got);
    // A short chunk is the end: ReadFull has seen the plug-in's end-of-file read.
    if (static_cast<size_t>(got) < pluginBuffer.size() || (m_sink == nullptr && (differs || !diskOpen))) break;
  }
  // The manifest holds only sums of content the disk held.
  const bool changed = ChangedWhileRead(file, before, path);
  if (m_sink != nullptr) m_sink->End(!changed && !differs);
}

}  // namespace vexafs::commands
