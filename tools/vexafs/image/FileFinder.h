#pragma once
// Finds a file's entry again when the image writer reaches it, so that the image needs to
// keep a clone of each folder only, not of each file. A file is known by its folder and its
// place in that folder's listing; the writer takes the files in the order the walk met them,
// so each folder is listed once more, front to back, and one listing is open at a time.
// A folder whose listing changed meanwhile is searched by name.
// Used on the writer's thread only, once the walk is over.

#include <cstdint>
#include <string>
#include <vector>
#include "tools/vexafs/host/OwnedObjects.h"

namespace vexafs::image {

class FileFinder {
 public:
  FileFinder() = default;
  ~FileFinder();
  FileFinder(const FileFinder&) = delete;
  FileFinder& operator=(const FileFinder&) = delete;

  // Keeps a clone of a folder whose files are in the image; returns its number.
  uint32_t AddFolder(host::OwnedEntry folder);
  // The file at place `index` of the folder's listing if it still has this name, else the
  // one of that name anywhere in the listing; null when the plug-in lists none. The entry is
  // borrowed until the next call.
  IVexaFileSystemEntry* Find(uint32_t folder, uint32_t index, const std::string& name);

 private:
  void StartListing(uint32_t folder);
  void Advance();
  void EndListing();
  bool Named(const std::string& name) const;

  std::vector<host::OwnedEntry> m_folders;
  uint32_t m_listed = UINT32_MAX;  // the folder whose listing is open
  IVexaFileSystemEntry* m_child = nullptr;
  uint32_t m_position = 0;
};

}  // namespace vexafs::image
