/*
 * Steps through one folder listing at a time with a cursor, m_child at m_position; Find goes on
 * from where the last call left it and starts over when it must.
 */
#include "tools/vexafs/image/FileFinder.h"

#include "tools/vexafs/host/PluginTree.h"

namespace vexafs::image {

FileFinder::~FileFinder() { EndListing(); }

uint32_t FileFinder::AddFolder(host::OwnedEntry folder) {
  m_folders.push_back(std::move(folder));
  return static_cast<uint32_t>(m_folders.size() - 1);
}

IVexaFileSystemEntry* FileFinder::Find(uint32_t folder, uint32_t index, const std::string& name) {
  // Advance cannot go back: with the cursor at 5, a call for 3 lists the folder again.
  if (folder != m_listed || m_child == nullptr || m_position > index) StartListing(folder);
  while (m_child != nullptr && m_position < index) Advance();
  if (m_child != nullptr && Named(name)) return m_child;
  // The name may stand before index, so the search begins at the front; the first match wins.
  StartListing(folder);
  while (m_child != nullptr && !Named(name)) Advance();
  return m_child;
}

// Names compared as the walk saw them, through the same conversion.
bool FileFinder::Named(const std::string& name) const { return host::ReadInfo(m_child, std::string()).name == name; }

void FileFinder::StartListing(uint32_t folder) {
  // Comes before m_listed changes: the child is released through the folder that gave it.
  EndListing();
  m_listed = folder;
  m_position = 0;
  if (m_folders[folder]->GetFirstChild(&m_child) != StatusOk) m_child = nullptr;
}

void FileFinder::Advance() {
  ++m_position;
  if (m_folders[m_listed]->GetNextChild(&m_child) != StatusOk) EndListing();
}

void FileFinder::EndListing() {
  if (m_child != nullptr) m_folders[m_listed]->ReleaseChild(&m_child);
  m_child = nullptr;
}

}  // namespace vexafs::image
