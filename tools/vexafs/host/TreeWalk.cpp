#include "tools/vexafs/host/TreeWalk.h"

namespace vexafs::host {

void TreeWalk::Walk(IVexaFileSystemEntry* root, const std::function<void(const WalkStep&)>& visit,
                    const std::function<void(std::string_view, size_t)>& empty) {
  m_path.clear();
  m_empty = empty;
  if (root->IsFolder() != 0) WalkFolder(root, 1, visit);
}

void TreeWalk::WalkFolder(IVexaFileSystemEntry* folder, size_t depth,
                          const std::function<void(const WalkStep&)>& visit) {
  if (m_levels.size() < depth) m_levels.push_back(std::make_unique<FolderListing>());
  FolderListing& listing = *m_levels[depth - 1];
  listing.Read(folder, m_fields);
  if (listing.size() == 0 && m_empty) m_empty(m_path, depth - 1);
  const size_t parentLength = m_path.size();
  for (size_t i = 0; i < listing.size(); ++i) {
    m_path.resize(parentLength);
    if (parentLength > 0) m_path += '/';
    m_path += listing.Name(i);
    visit(WalkStep{listing, i, m_path, depth, i + 1 == listing.size()});
    if (IVexaFileSystemEntry* child = listing.IsFolder(i) ? listing.Entry(i) : nullptr) WalkFolder(child, depth + 1, visit);
  }
  m_path.resize(parentLength);
}

}  // namespace vexafs::host
