/*
 * Keeps a stack of the folders on a walk's current path and compares each new folder's disk
 * identity with those above it. CutFolderNotes puts the root at the bottom, trims the stack to
 * each folder's depth, and notes a match.
 */
#include "tools/vexafs/host/FolderCycles.h"

#include "tools/vexafs/disk/OsAccess.h"
#include "tools/vexafs/output/EscapedText.h"
#include "tools/vexafs/output/Progress.h"

namespace vexa::host {

std::optional<std::string> FolderCycles::Enter(const std::string& diskPath, const std::string& path) {
  Ancestor self;
  self.path = path;
  self.known = os::IdentityOf(diskPath, self.identity);
  if (self.known)
    for (const Ancestor& ancestor : m_ancestors)
      if (ancestor.known && ancestor.identity == self.identity) return ancestor.path;
  m_ancestors.push_back(std::move(self));
  return std::nullopt;
}

void FolderCycles::Leave() { m_ancestors.pop_back(); }

void FolderCycles::LeaveTo(size_t count) {
  if (m_ancestors.size() > count) m_ancestors.resize(count);
}

void NoteCut(const std::string& path, const std::string& ancestor) {
  WriteMessageLine("vexafs: note: " + Shown(path) + ": the same folder as " +
                   (ancestor.empty() ? std::string("the root") : Shown(ancestor)) + "; cut, not followed");
}

CutFolderNotes::CutFolderNotes(const std::string& diskRoot) : m_diskRoot(diskRoot) {
  m_cycles.Enter(diskRoot, std::string());
}

bool CutFolderNotes::Folder(size_t depth, const std::string& path, bool onDisk) {
  // After a cut at depth 2, folders at depth 3 and deeper are skipped until one at depth 2 or less
  // comes.
  if (m_skipBelow != 0 && depth > m_skipBelow) return false;
  m_skipBelow = 0;
  // Depth 3 keeps three entries, the root and the ancestors at depths 1 and 2, dropping an earlier
  // sibling's branch.
  m_cycles.LeaveTo(depth);  // the root and the folder's ancestors stay
  if (!onDisk) {
    m_skipBelow = depth;
    return false;
  }
  if (const std::optional<std::string> ancestor = m_cycles.Enter(os::Join(m_diskRoot, path), path)) {
    NoteCut(path, *ancestor);
    m_skipBelow = depth;
    return true;
  }
  return false;
}

}  // namespace vexa::host
