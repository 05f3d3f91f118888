/*
 * Tracks the folders between the root and the current one as a stack of disk identities, so that a
 * walk notices when the folder it is about to enter is already open above it. Enter compares
 * before it pushes and pushes nothing on a match, so Leave pairs only with an Enter that returned
 * nullopt.
 */
#include "tools/vexafs/FolderCycles.h"

#include <cstdio>
#include "tools/vexafs/NameSafety.h"
#include "tools/vexafs/OsAccess.h"
#include "tools/vexafs/ShownText.h"

namespace vexa::host {

namespace {

void NoteBelow(const EntryNode& folder, const std::string& diskRoot, FolderCycles& cycles) {
  for (const EntryNode& child : folder.children) {
    if (!child.info.isFolder || !IsSafeName(child.entry->GetName())) continue;  // not a path on disk
    if (std::optional<std::string> ancestor = cycles.Enter(os::Join(diskRoot, child.info.path), child.info.path)) {
      NoteCut(child.info.path, *ancestor);
      continue;
    }
    NoteBelow(child, diskRoot, cycles);
    cycles.Leave();
  }
}

}  // namespace

std::optional<std::string> FolderCycles::Enter(const std::string& diskPath, const std::string& path) {
  Ancestor self;
  self.path = path;
  // A folder whose identity cannot be read is still pushed, with known false: it matches nothing,
  // but the caller's Leave stays balanced.
  self.known = os::IdentityOf(diskPath, self.identity);
  if (self.known)
    for (const Ancestor& ancestor : m_ancestors)
      if (ancestor.known && ancestor.identity == self.identity) return ancestor.path;
  m_ancestors.push_back(std::move(self));
  return std::nullopt;
}

void FolderCycles::Leave() { m_ancestors.pop_back(); }

void NoteCut(const std::string& path, const std::string& ancestor) {
  std::fprintf(stderr, "vexafs: note: %s: the same folder as %s; cut, not followed\n", Shown(path).c_str(),
               ancestor.empty() ? "the root" : Shown(ancestor).c_str());
}

void NoteCutFolders(const EntryNode& root, const std::string& diskRoot) {
  FolderCycles cycles;
  cycles.Enter(diskRoot, root.info.path);
  NoteBelow(root, diskRoot, cycles);
}

}  // namespace vexa::host
