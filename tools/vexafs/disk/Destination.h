#pragma once
// Writing into a destination folder whatever it already holds: every folder is held open and
// each entry is made relative to its own folder (natively openat and its relatives; in the
// Windows build verbatim paths checked against the path each opened object really has), and
// no link is followed below the destination itself, so nothing is created, renamed, written
// or stamped outside it. Names given here must be single safe names (see NameSafety.h).
// posix/Destination.cpp and windows/Destination.cpp.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vexafs::os {

struct Leftovers;  // (below)

class DestinationFolder {
 public:
  // The folder at path (a link there is followed: it is the caller's choice), made first
  // when create is set and it is missing.
  bool Open(const std::string& path, bool create, std::string& error);
  // The folder name inside this one, made first when create is set and it is missing. An
  // existing entry of that name that is a link or not a folder is refused.
  bool OpenChild(const std::string& name, bool create, DestinationFolder& child, std::string& error) const;
  // Whether the folder was there before Open or OpenChild (only such a folder can hold what
  // an earlier run left).
  bool existed() const { return m_existed; }
  // The names of the temporary files in this folder that a run of this program left behind
  // (ended by a crash, a power cut or kill -9), in no particular order.
  std::vector<std::string> Leftovers() const;
  // Writes everything written on the folder's file system through to the disk (natively;
  // the Windows build has no such call for a user, and each file flushes its own).
  bool SyncFileSystem(std::string& error) const;
  bool SetModificationTime(int64_t modified, std::string& error) const;
  // Whether names that differ only in case name one entry in this folder (Windows' file
  // systems and Wine, a Linux folder marked case-insensitive).
  bool FoldsCase() const;
  // The folder's path, for messages.
  const std::string& path() const { return m_path; }

 private:
  friend class OutputFile;
  struct Handle;
  std::shared_ptr<Handle> m_handle;  // shared by copies: queued writes keep their folder open
  std::string m_path;
  bool m_existed = true;
};

// A file written under a temporary name beside its final name, synced and renamed into place
// by Commit, so that neither an interrupted write nor a crash or power cut afterwards leaves
// a partial file under the final name.
// Messages name the file by its final name: the temporary one means nothing to the user.
// Destroyed without Commit, it removes the temporary file. An existing entry under the final
// name is replaced (a link itself, never what it points to).
class OutputFile {
 public:
  OutputFile() = default;
  ~OutputFile();
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  bool Create(const DestinationFolder& folder, const std::string& name, std::string& error);
  // The same for a path given by the user, in its existing folder, as UserOutput.h describes:
  // a link there is followed; a device, FIFO or console there is written in place. When the
  // file is to be replaced, leftovers receives its partial files that earlier runs ended
  // before they finished left beside it (LeftoversOf).
  bool Create(const std::string& finalPath, std::string& error, Leftovers* leftovers = nullptr);
  bool Write(const void* data, size_t count, std::string& error);
  // Written in place into the file standard output writes to.
  bool IsStandardOutput() const;
  // From now on, blocks of zeros that Write is given are left as holes in the file (as
  // cp --sparse=auto does for a source with holes); a file written in place is not changed.
  void KeepHoles();
  // Sets the modification time (seconds since 1970 UTC) when given, writes the content
  // through to the disk, closes and renames into place.
  bool Commit(std::optional<int64_t> modified, std::string& error) {
    return Close(modified, true, error) && Rename(error);
  }
  // Commit in two steps, for a caller that syncs many files at once between them: the file
  // closed (synced when sync is set), then renamed into place.
  bool Close(std::optional<int64_t> modified, bool sync, std::string& error);
  bool Rename(std::string& error);
  // The folder the file is written in.
  const DestinationFolder& folder() const { return m_folder; }

 private:
  void Discard();
  bool WriteAll(const char* bytes, size_t count, std::string& error);
  // Moves past count bytes of zeros, leaving a hole where the file system keeps holes.
  bool SkipHole(size_t count, std::string& error);
  // The path being written, for messages and for removal after an interruption.
  std::string Written() const;
  // The path messages name: the entry's final path, never its temporary.
  std::string Named() const;
  DestinationFolder m_folder;
  intptr_t m_handle = -1;
  std::string m_temporary;  // name in m_folder, empty when there is none
  std::string m_final;  // the name in m_folder, or the path given when written in place
  bool m_inPlace = false;
  bool m_keepHoles = false;
  uint64_t m_length = 0;      // bytes written or skipped
  bool m_endsInHole = false;  // the last bytes were skipped: the length is set at Commit
};

}  // namespace vexafs::os

namespace vexafs::os {

// The temporary name of a file being written as finalName by process processId: hidden (a
// leading dot), the final name with a suffix, or a short name of its own where that would
// exceed the length a name may have (255 bytes).
std::string TemporaryName(const std::string& finalName, unsigned long processId);
// Whether name is one TemporaryName gives (of this or an earlier version, which did not hide
// them), whatever the process.
bool IsTemporaryName(std::string_view name);
// The temporaries of a file that earlier runs left in its folder (TemporaryName's of any
// process, and those of earlier versions), by name; none when the folder cannot be listed.
struct Leftovers {
  std::string folder;
  std::vector<std::string> names;
};
Leftovers LeftoversOf(const std::string& folder, const std::string& finalName);


}  // namespace vexafs::os
