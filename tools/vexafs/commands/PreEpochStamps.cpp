/*
 * Counts entries that show exactly 1970-01-01 00:00:00 although their disk stamp is negative, and
 * words the single note about them.
 */
#include "tools/vexafs/commands/PreEpochStamps.h"

#include "tools/vexafs/disk/OsAccess.h"
#include "tools/vexafs/output/Progress.h"

namespace vexafs::commands {

void PreEpochStamps::Check(const host::EntryTime& modified, const std::string& path) {
  const FSDateTime& time = modified.value;
  // The status is tested first, so a time that was not read successfully never counts.
  const bool atFloor = modified.status == StatusOk && time.year == 1970 && time.month == 1 && time.day == 1 &&
                       time.hour == 0 && time.minute == 0 && time.second == 0;
  // A stamp of that very moment is rare: only then is the disk asked.
  if (atFloor && os::Describe(os::Join(m_diskRoot, path)).modified < 0) ++m_count;
}

void PreEpochStamps::NoteStampsBefore1970(uint64_t count) {
  // Callers may ask for the note unconditionally; zero prints nothing.
  if (count == 0) return;
  output::WriteMessageLine("vexafs: note: " + output::Counted(count, "entry has", "entries have") +
                   " stamps before 1970; the host sees 1970-01-01");
}

}  // namespace vexafs::commands
