#pragma once
// A walk of the entry tree through the plug-in, depth first and in name order, a folder
// before its children. It holds the listings of the folders on the current path only (one
// FolderListing per depth), never the tree, so its memory does not grow with the tree.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>
#include "tools/vexafs/host/FolderListing.h"

namespace vexa::host {

// One entry met by a walk.
struct WalkStep {
  const FolderListing& listing;  // the children of the entry's folder, in name order
  size_t index;                  // the entry's position in listing
  std::string_view path;         // '/'-separated, relative to the root
  size_t depth;                  // 1 for the root's children
  bool last;                     // no sibling follows it
};

class TreeWalk {
 public:
  explicit TreeWalk(InfoFields fields) : m_fields(fields) {}

  // Calls visit for every entry below root (not for root itself).
  void Walk(IVexaFileSystemEntry* root, const std::function<void(const WalkStep&)>& visit);
  // Calls empty with the path of each folder the plug-in shows empty (the root's: empty),
  // after the folder's own step.
  void OnEmptyFolder(std::function<void(const std::string& path)> empty) { m_empty = std::move(empty); }

 private:
  void WalkFolder(IVexaFileSystemEntry* folder, size_t depth, const std::function<void(const WalkStep&)>& visit);

  InfoFields m_fields;
  std::vector<std::unique_ptr<FolderListing>> m_levels;  // [depth - 1]
  std::string m_path;
  std::function<void(const std::string&)> m_empty;
};

}  // namespace vexa::host
