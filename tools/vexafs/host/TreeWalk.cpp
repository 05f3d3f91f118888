#include "tools/vexafs/host/TreeWalk.h"

namespace vexafs::host {

void TreeWalk::Enter(IVexaFileSystemEntry* folder, size_t depth,
                     const std::function<void(std::string_view, size_t)>& empty) {
  if (m_levels.size() < depth) m_levels.push_back(std::make_unique<Level>());
  Level& level = *m_levels[depth - 1];
  level.listing.Read(folder, m_fields);
  level.next = 0;
  level.pathLength = m_path.size();
  if (level.listing.size() == 0 && empty) empty(m_path, depth - 1);
}

void TreeWalk::Walk(IVexaFileSystemEntry* root, const std::function<void(const WalkStep&)>& visit,
                    const std::function<void(std::string_view, size_t)>& empty) {
  m_path.clear();
  if (root->IsFolder() == 0) return;
  Enter(root, 1, empty);
  // The folders on the current path are the first depth levels; a folder met is entered
  // at once, and the walk goes back up when a level has no child left.
  size_t depth = 1;
  while (depth > 0) {
    Level& level = *m_levels[depth - 1];
    m_path.resize(level.pathLength);
    if (level.next == level.listing.size()) {
      --depth;
      continue;
    }
    const size_t i = level.next++;
    if (level.pathLength > 0) m_path += '/';
    m_path += level.listing.Name(i);
    visit(WalkStep{level.listing, i, m_path, depth, i + 1 == level.listing.size()});
    if (IVexaFileSystemEntry* child = level.listing.IsFolder(i) ? level.listing.Entry(i) : nullptr) {
      Enter(child, depth + 1, empty);
      ++depth;
    }
  }
}

}  // namespace vexafs::host
