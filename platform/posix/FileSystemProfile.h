#pragma once
// A test seam of the native layer, beside the fault injection: every path answers with the
// traits of a file system other than the one the tests run on, as the folders users burn
// from answer (FAT32 and exFAT sticks, shares, case-sensitive folders, redirectors), so that
// the layers above can be walked on each. The layer stands in for the operating system,
// which knows its file systems: a whole process selects one with the environment variable
// VEXA_FS_PROFILE (read at first use; an unknown name ends the process), a test with
// SelectFileSystemProfile. A profile is a set of traits: a new trait, or a setting such as
// a wait per call, is one more field of FileSystemProfile and of the profiles that have it.
#include <string>
#include <vector>

#include "platform/posix/Win32Types.h"

namespace vexa::posix {

// How a file system keeps the three stamps of an entry.
enum class StampKeeping {
  Exact,     // as the disk holds them
  FatLocal,  // written in 2-second steps, created in 10 ms, accessed by the day, all in local
             // time: read back with the local offset in force now, not at the stamp
  ExFat,     // written and created in 10 ms steps, accessed in 2-second steps
};

struct FileSystemProfile {
  const char* name;
  const char16_t* fileSystemName = nullptr;  // what the volume query reports; null: the real one's
  bool fileIdsKnown = true;       // false: file index 0 from a handle, FileId 0 in listings
  bool volumeSerialKnown = true;  // false: volume serial 0
  bool idBothClassServed = true;  // false: the id-both listing classes fail with ERROR_INVALID_PARAMETER
  bool listOpenServed = true;     // false: a folder opened for listing access fails with ERROR_ACCESS_DENIED
  bool caseSensitive = false;     // a name matches only as written
  StampKeeping stamps = StampKeeping::Exact;
};

// The profile in force: "native" (the disk as it is) unless another was selected.
const FileSystemProfile& CurrentFileSystemProfile();
// Selects the profile named name: "native", "fat32", "exfat", "smb", "no-ids",
// "case-sensitive", "no-list-open". False, and nothing changes, for any other name.
bool SelectFileSystemProfile(const std::string& name);
// Every profile's name, "native" first.
std::vector<std::string> FileSystemProfileNames();

// The three stamps of a record as the profile's file system keeps them.
void KeepStamps(FILETIME& creation, FILETIME& lastAccess, FILETIME& lastWrite);

}  // namespace vexa::posix
