/*
 * Turns the plug-in's enumeration of children into nodes that own their entries, and builds tree
 * reads and path lookups on it. ReadTree applies ListChildren to every folder below a node, while
 * FindNode applies it once per path part and so lists only the folders along the way. The root is
 * the exception in ownership: its entry is borrowed and has to outlive the nodes that point at it.
 */
#include "tools/vexafs/PluginTree.h"

#include <algorithm>
#include "tools/vexafs/SystemNames.h"

namespace vexa::host {

namespace {

std::string ChildPath(const std::string& folder, const std::string& name) {
  return folder.empty() ? name : folder + "/" + name;
}

// Empty parts are dropped, so "/a//b/" gives a and b, and "/" gives no parts, which FindNode takes
// as the root.
std::vector<std::string> SplitPath(const std::string& path) {
  std::vector<std::string> parts;
  std::string part;
  for (const char c : path) {
    if (c == '/' || c == '\\') {
      if (!part.empty()) parts.push_back(part);
      part.clear();
    } else {
      part += c;
    }
  }
  if (!part.empty()) parts.push_back(part);
  return parts;
}

}  // namespace

EntryInfo ReadInfo(IVexaFileSystemEntry* entry, const std::string& path) {
  EntryInfo info;
  info.name = os::DiskName(entry->GetName());
  info.path = path;
  info.isFolder = entry->IsFolder() != 0;
  info.size = entry->GetSize();
  info.modified.status = entry->GetModificationTime(&info.modified.value);
  info.accessed.status = entry->GetAccessTime(&info.accessed.value);
  info.created.status = entry->GetCreationTime(&info.created.value);
  return info;
}

std::vector<EntryNode> ListChildren(const EntryNode& folder) {
  std::vector<EntryNode> children;
  if (!folder.info.isFolder) return children;
  IVexaFileSystemEntry* child = nullptr;
  if (folder.entry->GetFirstChild(&child) != StatusOk) return children;
  while (child != nullptr) {
    EntryNode node;
    // child itself goes back to GetNextChild to continue the enumeration, so the node keeps a
    // clone instead of that pointer.
    node.owned.reset(child->Clone());
    node.entry = node.owned.get();
    node.info = ReadInfo(node.entry, ChildPath(folder.info.path, os::DiskName(child->GetName())));
    children.push_back(std::move(node));
    // On failure the current child is released here, and the children gathered so far are still
    // sorted and returned.
    if (folder.entry->GetNextChild(&child) != StatusOk) {
      folder.entry->ReleaseChild(&child);
      break;
    }
  }
  // Names compare byte by byte, so "B" comes before "a".
  std::sort(children.begin(), children.end(),
            [](const EntryNode& a, const EntryNode& b) { return a.info.name < b.info.name; });
  return children;
}

EntryNode RootNode(IVexaFileSystemEntry* root) {
  EntryNode node;
  node.entry = root;
  node.info = ReadInfo(root, std::string());
  return node;
}

void ReadTree(EntryNode& node) {
  node.children = ListChildren(node);
  for (EntryNode& child : node.children)
    if (child.info.isFolder) ReadTree(child);
}

bool FindNode(const EntryNode& root, const std::string& path, EntryNode& found, std::string& error) {
  const std::vector<std::string> parts = SplitPath(path);
  EntryNode current;
  const EntryNode* at = &root;
  for (size_t i = 0; i < parts.size(); ++i) {
    if (!at->info.isFolder) {
      error = path + ": " + at->info.path + " is not a folder";
      return false;
    }
    std::vector<EntryNode> children = ListChildren(*at);
    auto match = std::find_if(children.begin(), children.end(),
                              [&](const EntryNode& child) { return child.info.name == parts[i]; });
    if (match == children.end()) {
      error = path + ": no such entry";
      return false;
    }
    // The match is moved out before children, which holds it, goes out of scope. The previous
    // folder is let go only now, after its children were listed.
    current = std::move(*match);
    at = &current;
  }
  if (at == &root) {
    found.entry = root.entry;
    found.info = root.info;
  } else {
    found = std::move(current);
  }
  return true;
}

}  // namespace vexa::host
