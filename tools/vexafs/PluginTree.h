#pragma once
// The entry tree as the host sees it through the plug-in: each entry's information, read the
// way a host reads it, and the children of a folder in name order (the plug-in hands them
// out in the system's order; the host keeps a clone of each so that it can go back to it).

#include <string>
#include <vector>
#include "tools/vexafs/OwnedObjects.h"

namespace vexa::host {

struct EntryTime {
  FSStatus status = StatusOk;  // of the plug-in's time getter
  FSDateTime value = {};
};

struct EntryInfo {
  std::string name;  // display name as the disk spells it (os::DiskName)
  std::string path;  // '/'-separated, relative to the root; empty for the root
  bool isFolder = false;
  uint64_t size = 0;  // as the plug-in reports it
  EntryTime modified, accessed, created;
};

struct EntryNode {
  EntryInfo info;
  IVexaFileSystemEntry* entry = nullptr;  // owned by `owned`, or by the volume for the root
  OwnedEntry owned;
  std::vector<EntryNode> children;  // filled by ReadTree
};

// The entry's information, read through the plug-in.
EntryInfo ReadInfo(IVexaFileSystemEntry* entry, const std::string& path);

// The children of a folder node, in name order, each with its own clone.
std::vector<EntryNode> ListChildren(const EntryNode& folder);

// The root node of a volume, not owned.
EntryNode RootNode(IVexaFileSystemEntry* root);

// Fills node.children, recursively, for every folder below node.
void ReadTree(EntryNode& node);

// The node at a '/'- or '\'-separated path below root; false with error when there is none.
bool FindNode(const EntryNode& root, const std::string& path, EntryNode& found, std::string& error);

}  // namespace vexa::host
