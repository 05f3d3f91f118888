#pragma once
// The hard-disk tree as a host sees it, for the tests: owning pointers for what the host
// owns, a complete walk of an entry tree through the host interfaces, whole-file reads
// through a handle, and the expected host records of time stamps.

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>
#include "contract/VexaHostInterfaces.h"

namespace vexa::test {

template <class Interface>
struct HostDestroy {
  void operator()(Interface* object) const { VexaDestroy(object); }
};
using EntryPtr = std::unique_ptr<IVexaFileSystemEntry, HostDestroy<IVexaFileSystemEntry>>;
using HandlePtr =
    std::unique_ptr<IVexaFileSystemFileHandle, HostDestroy<IVexaFileSystemFileHandle>>;
using VolumePtr = std::unique_ptr<IVexaFileSystemVolume, HostDestroy<IVexaFileSystemVolume>>;
using DriverPtr = std::unique_ptr<IVexaMediumDriver, HostDestroy<IVexaMediumDriver>>;

// What the host learns about one entry, or what the disk holds for it.
struct EntryFacts {
  bool folder = false;
  uint64_t size = 0;             // files only
  std::string content;           // files only
  int64_t modificationTime = 0;  // seconds since 1970, UTC
  bool operator==(const EntryFacts& other) const {
    return folder == other.folder && size == other.size && content == other.content &&
           modificationTime == other.modificationTime;
  }
};
// Relative path ("a/b/c.txt") -> facts.
using TreeFacts = std::map<std::string, EntryFacts>;

// Walks every entry below folder depth first with GetFirstChild/GetNextChild, asking each
// child its name, folder flag, size and three times, and reading every file through OpenFile.
// Records each failure of an operation as a test failure.
TreeFacts WalkAsHost(IVexaFileSystemEntry* folder);
// The same facts from the disk itself (std::filesystem).
TreeFacts ReadDisk(const std::filesystem::path& root);

// The names of a folder entry's children from one complete listing.
std::vector<std::string> ListNames(IVexaFileSystemEntry* folder);
// The first child named name, cloned (the host owns the clone); null when there is none.
EntryPtr FindChild(IVexaFileSystemEntry* folder, const std::string& name);

// Reads until Read returns 0, in reads of chunk bytes; a failed read is a test failure.
std::string ReadAll(IVexaFileSystemFileHandle* handle, uint32_t chunk);

// Seconds since 1970 of a host record, read as UTC fields (for runs with TZ=UTC).
int64_t SecondsOfUtcRecord(const FSDateTime& record);

// Sets a file's modification time to the given second (UTC).
void SetModificationTime(const std::filesystem::path& path, int64_t seconds);
// The current time, seconds since 1970.
int64_t NowSeconds();

}  // namespace vexa::test
