#pragma once
// The identity of a folder on disk (device and inode natively; volume serial number and file
// index in the Windows build), to tell when a folder reached through a link is one of its own
// ancestors. posix/FolderIdentity.cpp and windows/FolderIdentity.cpp.

#include <cstdint>
#include <string>

namespace vexa::host::os {

struct FolderIdentity {
  uint64_t volume = 0;
  uint64_t index = 0;
  bool operator==(const FolderIdentity& other) const { return volume == other.volume && index == other.index; }
};

// The identity of the folder at path (links followed); false when it cannot be read.
bool IdentityOf(const std::string& path, FolderIdentity& identity);

}  // namespace vexa::host::os
