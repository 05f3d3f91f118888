#pragma once
// Stamps before 1970, which the host's time record cannot hold: the plug-in gives such an
// entry 1970-01-01 00:00:00 (local time) instead, without a word. An entry stamped so is
// looked up on disk, and those whose disk stamp is earlier are counted for one note.

#include <cstdint>
#include <string>
#include "tools/vexafs/host/PluginTree.h"

namespace vexafs::commands {

class PreEpochStamps {
 public:
  explicit PreEpochStamps(std::string diskRoot) : m_diskRoot(std::move(diskRoot)) {}

  // The entry at path ('/'-separated, relative to the root) with the modification time the
  // plug-in gave it.
  void Check(const host::EntryTime& modified, const std::string& path);
  // "vexafs: note: N entries have stamps before 1970; the host sees 1970-01-01", when any.
  void Note() const { NoteStampsBefore1970(m_count); }

  // The note for count entries whose disk stamps are known to be before 1970.
  static void NoteStampsBefore1970(uint64_t count);

 private:
  std::string m_diskRoot;
  uint64_t m_count = 0;
};

}  // namespace vexafs::commands
