#pragma once
// One folder's children as the plug-in lists them, read in one pass and kept compactly in
// name order: each name converted once to the disk's spelling (os::AppendDiskName), into one
// buffer shared by all names, with whether it is a safe name; only the information the
// command asks for; and a clone of each child folder, to descend into it once the listing is
// over. Files are cloned only when asked, and only up to a bound, so a
// huge folder costs its compact records alone. A listing is reused for the next folder at the
// same depth, so its buffers are allocated once per depth, not once per folder.

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>
#include "tools/vexafs/host/PluginTree.h"

namespace vexafs::host {

// What is read of each child besides its name and kind.
enum class InfoFields { Size, SizeAndModified, All };

class FolderListing {
 public:
  // Files cloned at most by a listing that clones files.
  static constexpr size_t kFileClones = 1024;

  // Lists folder's children (a listing that fails cannot be told from an empty folder);
  // with cloneFiles, clones the files too unless there are more than kFileClones.
  void Read(IVexaFileSystemEntry* folder, InfoFields fields, bool cloneFiles = false);
  // Whether every file child has a clone.
  bool filesCloned() const { return m_filesCloned; }

  size_t size() const { return m_records.size(); }
  std::string_view Name(size_t i) const {
    return std::string_view(m_names.data() + m_records[i].nameOffset, m_records[i].nameLength);
  }
  bool IsFolder(size_t i) const { return m_records[i].isFolder; }
  // Whether the plug-in's name is one entry of its folder (NameSafety.h), so a path on disk.
  bool IsSafe(size_t i) const { return m_records[i].safe; }
  uint64_t Size(size_t i) const { return m_records[i].size; }
  // The child's modification time (read with SizeAndModified or All).
  EntryTime Modified(size_t i) const { return Unpack(m_times[m_records[i].position * m_timesPerEntry]); }
  // The clone of child i: of every folder, of a file only when filesCloned(); else null.
  IVexaFileSystemEntry* Entry(size_t i) const;
  // The child's information as read (times not asked for stay empty), at path.
  EntryInfo Info(size_t i, std::string_view path) const;
  // The position of the first child named name, or size() when there is none.
  size_t Find(std::string_view name) const;

 private:
  // A time as the plug-in gave it, in 16 bytes instead of FSDateTime's 36 and a status.
  struct CompactTime {
    int32_t year;
    FSStatus status;
    int16_t standardUtcOffset;
    int8_t second, minute, hour, day, month, daylightSaving;
  };
  struct Record {
    uint64_t size;
    uint32_t nameOffset;
    uint32_t position;  // in the plug-in's order: selects the times and the clone
    uint32_t nameLength;
    bool isFolder;
    bool safe;
  };

  static CompactTime Pack(FSStatus status, const FSDateTime& value);
  static EntryTime Unpack(const CompactTime& time);
  void ReadTime(FSStatus (IVexaFileSystemEntry::*getter)(FSDateTime*), IVexaFileSystemEntry* child);

  std::string m_names;
  std::vector<Record> m_records;
  std::vector<CompactTime> m_times;  // timesPerEntry per child, by position
  size_t m_timesPerEntry = 0;
  using Clones = std::vector<std::pair<uint32_t, OwnedEntry>>;  // by position
  static IVexaFileSystemEntry* Lookup(const Clones& clones, uint32_t position);
  Clones m_folders;
  Clones m_files;
  bool m_filesCloned = false;
};

}  // namespace vexafs::host
