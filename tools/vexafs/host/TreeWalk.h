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

namespace vexafs::host {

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

  // Calls visit for every entry below root (not for root itself), and empty, when given, with
  // the path and depth of each folder that the plug-in lists without children (the root: "",
  // 0), right after visit of that folder. The walk does not recurse: its depth is bounded by
  // memory alone, not by the stack.
  void Walk(IVexaFileSystemEntry* root, const std::function<void(const WalkStep&)>& visit,
            const std::function<void(std::string_view path, size_t depth)>& empty = nullptr);

 private:
  // One folder on the current path: its children and where the walk stands in them.
  struct Level {
    FolderListing listing;
    size_t next = 0;          // the next child to visit
    size_t pathLength = 0;    // of the folder's own path in m_path
  };

  // Lists folder, at depth (1 for the root's children), into the level of that depth.
  void Enter(IVexaFileSystemEntry* folder, size_t depth,
             const std::function<void(std::string_view, size_t)>& empty);

  InfoFields m_fields;
  std::vector<std::unique_ptr<Level>> m_levels;  // [depth - 1], kept for the next folder there
  std::string m_path;
};

}  // namespace vexafs::host
