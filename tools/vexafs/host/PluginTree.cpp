#include "tools/vexafs/host/PluginTree.h"

#include <vector>
#include "tools/vexafs/disk/SystemNames.h"

namespace vexa::host {

namespace {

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

// A clone of folder's child named name, or null; the listing is ended either way.
OwnedEntry FindChild(IVexaFileSystemEntry* folder, const std::string& name) {
  IVexaFileSystemEntry* child = nullptr;
  if (folder->GetFirstChild(&child) != StatusOk) return OwnedEntry();
  std::string childName;
  while (child != nullptr) {
    childName.clear();
    os::AppendDiskName(childName, child->GetName());
    if (childName == name) {
      OwnedEntry found(child->Clone());
      folder->ReleaseChild(&child);
      return found;
    }
    if (folder->GetNextChild(&child) != StatusOk) {
      folder->ReleaseChild(&child);
      break;
    }
  }
  return OwnedEntry();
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

bool FindEntry(IVexaFileSystemEntry* root, const std::string& path, FoundEntry& found, std::string& error) {
  found.entry = root;
  found.owned.reset();
  std::string at;
  bool isFolder = root->IsFolder() != 0;
  for (const std::string& part : SplitPath(path)) {
    if (!isFolder) {
      error = path + ": " + at + " is not a folder";
      return false;
    }
    OwnedEntry child = FindChild(found.entry, part);
    if (!child) {
      error = path + ": no such entry";
      return false;
    }
    found.owned = std::move(child);
    found.entry = found.owned.get();
    isFolder = found.entry->IsFolder() != 0;
    at = at.empty() ? part : at + "/" + part;
  }
  found.info = ReadInfo(found.entry, at);
  return true;
}

}  // namespace vexa::host
