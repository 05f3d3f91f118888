#pragma once
// The entries as the host sees them through the plug-in: each entry's information, read the
// way a host reads it, and an entry found by its path below the root.

#include <string>
#include "tools/vexafs/host/OwnedObjects.h"

namespace vexafs::host {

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

// The entry's information, read through the plug-in.
EntryInfo ReadInfo(IVexaFileSystemEntry* entry, const std::string& path);

// An entry found below the root: a clone that the host owns (none for the root itself, which
// the volume owns).
struct FoundEntry {
  IVexaFileSystemEntry* entry = nullptr;
  OwnedEntry owned;
  EntryInfo info;
};

// The entry at a '/'- or '\'-separated path below root (empty: root), its names matched as
// the system matches them (os::SameName); false with error when there is none, or when the
// path goes on below a file or ends in a separator after one ("Not a directory", as ls and
// cat say). Each folder on the way is listed until the name turns up.
bool FindEntry(IVexaFileSystemEntry* root, const std::string& path, FoundEntry& found, std::string& error);

}  // namespace vexafs::host
