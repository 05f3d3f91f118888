// ls and tree: the entries as the host sees them, printed as they are listed.
#include "tools/vexafs/commands/CommandSupport.h"
#include "tools/vexafs/output/EntryFormat.h"
#include "tools/vexafs/commands/FolderCycles.h"
#include "tools/vexafs/commands/PreEpochStamps.h"
#include "tools/vexafs/output/JsonArrayOutput.h"
#include "tools/vexafs/output/Progress.h"
#include "tools/vexafs/disk/OsAccess.h"
#include "tools/vexafs/output/EscapedText.h"
#include "tools/vexafs/output/StandardStreams.h"
#include "tools/vexafs/host/TreeWalk.h"
#include "tools/vexafs/commands/UnlistedFolders.h"

namespace vexafs::commands {

namespace {

struct TreeCounts {
  uint64_t folders = 0;
  uint64_t files = 0;
  uint64_t bytes = 0;
};

// Tallies one entry below the root; the walk's steps do not include the root, so the totals leave
// it out. Only files add to the byte sum.
void Count(const host::WalkStep& step, TreeCounts& counts) {
  if (step.listing.IsFolder(step.index)) {
    ++counts.folders;
  } else {
    ++counts.files;
    counts.bytes += step.listing.Size(step.index);
  }
}

// The branch lines of a tree, one entry at a time: the indent of each depth is kept, so a
// line costs its own length only.
class BranchPrinter {
 public:
  // Relies on the walk giving a folder before its contents. m_indent holds the indent of the
  // deepest open folder, and cutting it to the mark for this depth drops what closed folders
  // added. Marks are byte lengths, not columns: a folder with later siblings at depth 1 adds a bar
  // and three spaces, 6 bytes, so m_marks[2] is 6; a last folder inside it adds 4 spaces, so
  // m_marks[3] is 10.
  void Print(const host::WalkStep& step) {
    if (m_marks.size() <= step.depth) m_marks.resize(step.depth + 1, 0);
    m_indent.resize(m_marks[step.depth]);
    m_line.assign(m_indent);
    m_line += step.last ? "\u2514\u2500\u2500 " : "\u251c\u2500\u2500 ";
    output::AppendShown(m_line, step.listing.Name(step.index));
    m_line += '\n';
    output::Write(output::Stream::Output, m_line);
    // The children's indent is prepared now, since their lines come next. This also overwrites a
    // mark left at that depth by an earlier folder.
    if (step.listing.IsFolder(step.index)) {
      m_indent += step.last ? "    " : "\u2502   ";
      if (m_marks.size() <= step.depth + 1) m_marks.resize(step.depth + 2, 0);
      m_marks[step.depth + 1] = m_indent.size();
    }
  }

 private:
  std::string m_indent;
  std::vector<size_t> m_marks;  // [depth]: length of the indent of that depth's lines
  std::string m_line;
};

}  // namespace

// Lists a folder's direct entries, or a single row when the target is a file. Returns 1 when the
// target cannot be opened or the disk cannot list the folder, else 0.
int RunList(const CommonOptions& options, const std::string& folder, const std::string& path) {
  host::HostSession session;
  host::FoundEntry target;
  if (!OpenEntry(options, folder, path, session, target)) return 1;
  host::FolderListing listing;
  if (target.info.isFolder) listing.Read(target.entry, host::InfoFields::All);
  std::optional<std::string> unlisted;
  // An empty listing may be a truly empty folder or one that could not be read, so only then is
  // the disk asked. The message waits until the output is complete.
  if (target.info.isFolder && listing.size() == 0) unlisted = UnlistedFolder(os::AbsolutePath(folder), target.info.path);
  // The root's path is empty, so its entries get their bare name without a leading slash; "a" in
  // "docs" becomes "docs/a".
  const auto shown = [&](size_t i) { return listing.Info(i, target.info.path.empty() ? std::string(listing.Name(i))
                                                                                     : target.info.path + "/" + std::string(listing.Name(i))); };
  PreEpochStamps preEpoch(os::AbsolutePath(folder));
  if (target.info.isFolder)
    for (size_t i = 0; i < listing.size(); ++i) preEpoch.Check(listing.Modified(i), shown(i).path);
  else
    preEpoch.Check(target.info.modified, target.info.path);
  if (options.json) {
    output::JsonArrayOutput out;
    if (target.info.isFolder)
      for (size_t i = 0; i < listing.size(); ++i) out.Add(output::EntryJson(shown(i)));
    else
      out.Add(output::EntryJson(target.info));
    out.Close();
  } else {
    output::Print(output::Stream::Output, "%s\n", output::ListingHeader().c_str());
    if (target.info.isFolder)
      for (size_t i = 0; i < listing.size(); ++i) Print(output::Stream::Output, "%s\n", output::ListingLine(shown(i)).c_str());
    else
      Print(output::Stream::Output, "%s\n", output::ListingLine(target.info).c_str());
  }
  preEpoch.Note();
  // An unlistable folder still gets its header or empty array above, but the command ends with 1.
  if (!unlisted) return 0;
  PrintError(*unlisted);
  return 1;
}

// Walks the whole tree once, as JSON or as branch lines. Both forms share the two callbacks below,
// so notes about cut folders and errors about unlistable ones come out the same way, and one
// unlistable folder makes the status 1 without ending the walk.
int RunTree(const CommonOptions& options, const std::string& folder) {
  host::HostSession session;
  if (!OpenFolder(options, folder, session)) return 1;
  const host::EntryInfo root = host::ReadInfo(session.root(), std::string());
  const std::string diskRoot = os::AbsolutePath(folder);
  CutFolderNotes cuts(diskRoot);
  bool unlisted = false;
  // Runs first in each step, so that the folder is already entered in cuts when noteEmpty is
  // called for it.
  const auto noteCut = [&cuts](const host::WalkStep& step) {
    if (step.listing.IsFolder(step.index))
      cuts.Folder(step.depth, std::string(step.path), step.listing.IsSafe(step.index));
  };
  // A folder the plug-in shows empty: noted when it is one of its ancestors, named when the
  // disk cannot list it.
  const auto noteEmpty = [&](std::string_view path, size_t depth) {
    // The root, at depth 0, has no ancestor to match. The result is not used: a cut folder gets
    // its note, is still checked for being unlistable, and does not by itself change the status.
    if (depth > 0) cuts.Empty(depth, std::string(path));
    if (const std::optional<std::string> line = UnlistedFolder(diskRoot, std::string(path))) {
      PrintError(*line);
      unlisted = true;
    }
  };
  if (options.json) {
    // Only the JSON form shows times, so only it notes stamps the host cannot hold.
    PreEpochStamps preEpoch(os::AbsolutePath(folder));
    preEpoch.Check(root.modified, root.path);
    output::JsonArrayOutput out;
    // The root is the first element of the array, ahead of everything the walk reports.
    out.Add(output::EntryJson(root));
    host::TreeWalk(host::InfoFields::All).Walk(session.root(), [&](const host::WalkStep& step) {
      noteCut(step);
      const host::EntryInfo info = step.listing.Info(step.index, step.path);
      preEpoch.Check(info.modified, info.path);
      out.Add(output::EntryJson(info));
    }, noteEmpty);
    out.Close();
    preEpoch.Note();
    return unlisted ? 1 : 0;
  }
  TreeCounts counts;
  BranchPrinter branches;
  output::Print(output::Stream::Output, "%s\n", output::Shown(root.name).c_str());
  // Branch lines need names and sizes only, so the walk asks for less than the JSON form does.
  host::TreeWalk(host::InfoFields::Size).Walk(session.root(), [&](const host::WalkStep& step) {
    noteCut(step);
    Count(step, counts);
    branches.Print(step);
  }, noteEmpty);
  Print(output::Stream::Output, "\n%s, %s, %s (%s)\n", output::Counted(counts.folders, "folder", "folders").c_str(),
        output::Counted(counts.files, "file", "files").c_str(), output::Counted(counts.bytes, "byte", "bytes").c_str(),
        output::HumanBytes(static_cast<double>(counts.bytes)).c_str());
  return unlisted ? 1 : 0;
}

}  // namespace vexafs::commands
