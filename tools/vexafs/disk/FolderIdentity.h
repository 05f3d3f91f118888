#pragma once
// The identity of a folder on disk (device and inode natively; volume serial number and file
// index in the Windows build), to tell when a folder reached through a link is one of its own
// ancestors, and to tell whether one path lies inside another. posix/FolderIdentity.cpp and
// windows/FolderIdentity.cpp; FolderIdentity.cpp.

#include <cstdint>
#include <string>

namespace vexafs::os {

struct FolderIdentity {
  uint64_t volume = 0;
  uint64_t index = 0;
  bool operator==(const FolderIdentity& other) const { return volume == other.volume && index == other.index; }
};

// The identity of the folder (or file) at path (links followed); false when it cannot be read.
bool IdentityOf(const std::string& path, FolderIdentity& identity);

// True when path is folder itself or lies below it, compared as the file system compares
// entries: by identity, links followed, without regard to case where the file system ignores
// it. A path that does not exist (yet) is judged by its nearest existing ancestor. relative:
// where path lies below folder ('/'-separated; empty when it is folder itself).
bool IsWithin(const std::string& path, const std::string& folder, std::string& relative);

// path with every link on it followed, as far as it exists; absolute.
std::string ResolvedPath(const std::string& path);
// The separators of this system's paths ("/" or "\\/") and the one it writes.
extern const char* const kPathSeparators;
extern const char kPathSeparator;

}  // namespace vexafs::os
