#include "tools/vexafs/host/PluginTree.h"

#include <vector>
#include "tools/vexafs/disk/SystemNames.h"

namespace vexafs::host {

namespace {

struct PathParts {
  std::vector<std::string> names;
  bool folderAsked = false;  // the path ends in a separator
  bool aboveRoot = false;    // a ".." leads above the root
};

// "." and ".." are resolved in the path, as the user means them and as Windows resolves them,
// without looking at the disk: the host sees neither.
PathParts SplitPath(const std::string& path) {
  PathParts parts;
  std::string part;
  const auto take = [&parts](std::string& name) {
    if (name == "..") {
      if (parts.names.empty()) parts.aboveRoot = true;
      else parts.names.pop_back();
    } else if (!name.empty() && name != ".") {
      parts.names.push_back(name);
    }
    parts.folderAsked = name.empty();
    name.clear();
  };
  for (const char c : path) {
    if (c == '/' || c == '\\')
      take(part);
    else
      part += c;
  }
  take(part);
  return parts;
}

// A clone of folder's child named name, or null; the listing is ended either way. A name
// spelt exactly as typed wins over one that only matches (in the Windows build, two names of
// a POSIX folder may differ in case alone).
OwnedEntry FindChild(IVexaFileSystemEntry* folder, const std::string& name) {
  IVexaFileSystemEntry* child = nullptr;
  if (folder->GetFirstChild(&child) != StatusOk) return OwnedEntry();
  OwnedEntry matching;
  std::string childName;
  while (child != nullptr) {
    childName.clear();
    os::AppendDiskName(childName, child->GetName());
    const bool exact = childName == name;
    // The first loose match is kept while the search goes on: for "readme", a listed "README" is
    // held until an exact "readme" replaces it.
    if (exact || (!matching && os::SameName(name, childName))) {
      matching.reset(child->Clone());
      if (exact) {
        // Leaving before the last child means the listing must be ended here.
        folder->ReleaseChild(&child);
        return matching;
      }
    }
    if (folder->GetNextChild(&child) != StatusOk) {
      folder->ReleaseChild(&child);
      break;
    }
  }
  return matching;
}

}  // namespace

EntryInfo ReadInfo(IVexaFileSystemEntry* entry, const std::string& path) {
  EntryInfo info;
  info.name = os::DiskName(entry->GetName());
  info.path = path;
  info.isFolder = entry->IsFolder() != 0;
  info.size = entry->GetSize();
  // A getter that fails does not stop the reading; its status is kept beside the value for the
  // caller to test.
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
  const PathParts parts = SplitPath(path);
  if (parts.aboveRoot) {
    error = path + ": leads above the folder mounted";
    return false;
  }
  for (const std::string& part : parts.names) {
    if (!isFolder) {
      error = path + ": Not a directory";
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
    const std::string name = os::DiskName(found.entry->GetName());  // as the plug-in spells it
    at = at.empty() ? name : at + "/" + name;
  }
  if (parts.folderAsked && !isFolder) {
    error = path + ": Not a directory";
    return false;
  }
  found.info = ReadInfo(found.entry, at);
  return true;
}

}  // namespace vexafs::host
