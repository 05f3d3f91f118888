/*
 * Keeps a stack of the folders on the walk's current path and finds out whether the innermost one
 * is the same folder on disk as one above it. CutFolderNotes drives that stack from a walk: Folder
 * must be called for each folder before Empty is asked about it, because Empty judges whatever was
 * entered last. Depth doubles as stack size, with the root at the bottom.
 */
#include "tools/vexafs/commands/FolderCycles.h"

#include "tools/vexafs/disk/OsAccess.h"
#include "tools/vexafs/output/EscapedText.h"
#include "tools/vexafs/output/Progress.h"

namespace vexafs::commands {

void FolderCycles::Enter(const std::string& diskPath, const std::string& path,
                         const std::optional<os::FolderIdentity>& known) {
  Ancestor self;
  self.diskPath = diskPath;
  self.path = path;
  if (known) {
    self.identity = known;
    self.asked = true;
  }
  m_ancestors.push_back(std::move(self));
}

// A failed read is remembered too: asked is set first, so the disk is tried once and the identity
// stays empty.
const std::optional<os::FolderIdentity>& FolderCycles::IdentityOf(Ancestor& folder) {
  if (!folder.asked) {
    folder.asked = true;
    os::FolderIdentity identity;
    if (os::IdentityOf(folder.diskPath, identity)) folder.identity = identity;
  }
  return folder.identity;
}

std::optional<std::string> FolderCycles::SameAsAncestor() {
  if (m_ancestors.empty()) return std::nullopt;
  const std::optional<os::FolderIdentity> self = IdentityOf(m_ancestors.back());
  if (!self) return std::nullopt;
  // Stops short of the last element, which is the folder itself and would always match. An
  // ancestor whose identity could not be read never equals self, which holds a value here.
  for (size_t i = 0; i + 1 < m_ancestors.size(); ++i)
    if (IdentityOf(m_ancestors[i]) == self) return m_ancestors[i].path;
  return std::nullopt;
}

void FolderCycles::Leave() { m_ancestors.pop_back(); }

void FolderCycles::LeaveTo(size_t count) {
  if (m_ancestors.size() > count) m_ancestors.resize(count);
}

void NoteCut(const std::string& path, const std::string& ancestor) {
  output::WriteMessageLine("vexafs: note: " + output::Shown(path) + ": the same folder as " +
                   (ancestor.empty() ? std::string("the root") : output::Shown(ancestor)) + "; cut, not followed");
}

CutFolderNotes::CutFolderNotes(const std::string& diskRoot) : m_diskRoot(diskRoot) {
  m_cycles.Enter(diskRoot, std::string());
}

void CutFolderNotes::Folder(size_t depth, const std::string& path, bool onDisk) {
  if (m_skipBelow != 0 && depth > m_skipBelow) return;
  m_skipBelow = 0;
  // For depth 3 this keeps three entries: the root and the folders at depths 1 and 2.
  m_cycles.LeaveTo(depth);  // the root and the folder's ancestors stay
  if (!onDisk) {
    m_skipBelow = depth;
    return;
  }
  m_cycles.Enter(os::Join(m_diskRoot, path), path);
}

bool CutFolderNotes::Empty(size_t depth, const std::string& path) {
  // The unsafe folder itself was never entered, hence >= here where Folder has >; otherwise its
  // parent would be judged in its place.
  if (m_skipBelow != 0 && depth >= m_skipBelow) return false;
  const std::optional<std::string> ancestor = m_cycles.SameAsAncestor();
  if (ancestor) NoteCut(path, *ancestor);
  return ancestor.has_value();
}

}  // namespace vexafs::commands
