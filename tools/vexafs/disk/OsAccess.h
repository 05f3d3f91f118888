#pragma once
// The operating system's own file interfaces, independent of the plug-in and of our runtime:
// POSIX natively (posix/OsAccess.cpp), Win32 in the Windows build (windows/OsAccess.cpp).
// Paths are UTF-8; relative parts use '/' and are turned into the system's form by Join.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>
#include "tools/vexafs/disk/FolderIdentity.h"

namespace vexafs::os {

enum class Kind { Missing, File, Folder, Other };

// The absolute, normalised form of path, without a trailing separator (except at a root).
std::string AbsolutePath(const std::string& path);
Kind KindOf(const std::string& path);
// Removes the file at path (a link itself, never what it leads to); false when it cannot.
bool RemoveFile(const std::string& path);
// folder + separator + relative ('/'-separated); folder alone when relative is empty.
std::string Join(const std::string& folder, const std::string& relative);

struct DiskEntry {
  std::string name;
  Kind kind = Kind::Other;
  uint64_t size = 0;
  int64_t modified = 0;  // seconds since 1970-01-01 00:00:00 UTC, rounded down
  // Which file it is, where the description tells it at no cost (natively); otherwise not
  // known, and IdentityOf reads it.
  std::optional<FolderIdentity> identity;
};

// The kind, size and modification time of one path (kind Missing when it cannot be read).
DiskEntry Describe(const std::string& path);

// What tells that a file's content may have changed: its size, its modification time and
// (natively) its change time, at the finest resolution the system keeps them. A writer that
// changes the file between two stamps changes one of them, as tar relies on. sparse: the
// file holds fewer blocks than its size needs (natively) or is marked sparse (Windows).
struct FileStamp {
  uint64_t size = 0;
  int64_t modified = 0;  // system ticks
  int64_t changed = 0;   // system ticks; 0 where the system gives none (Windows)
  bool sparse = false;
};
inline bool SameContentStamp(const FileStamp& a, const FileStamp& b) {
  return a.size == b.size && a.modified == b.modified && a.changed == b.changed;
}
// The stamp of the file at path (a link there is followed); none when it cannot be read.
std::optional<FileStamp> StampOf(const std::string& path);

// What the path holds when it is neither a file nor a folder, as a phrase ("a FIFO", "a
// character device"; in the Windows build, which cannot tell them apart, "a device, FIFO or
// socket"); empty for a file, a folder or a path that cannot be read.
std::string SpecialKindName(const std::string& path);
// Why the disk will not open the file at path for reading, in the user's words without the
// path ("Permission denied", "the file is being used by another program (...)"); empty when
// it opens. Nothing is waited on: a FIFO that took the file's place is not blocked on.
std::string OpenProblem(const std::string& path);

// Calls visit with the name of each entry of a folder ("." and ".." left out), in no
// particular order; false with error when the folder cannot be listed. A link that leads to
// nothing is left out, as the Windows build's directory search leaves it out.
bool ForEachName(const std::string& path, std::string& error, const std::function<void(std::string_view)>& visit);
// Whether the folder at path can be listed and its entries reached: false, with the system's
// reason (without the path), when it cannot be opened for listing or its first entry cannot
// be looked at (a folder readable without search permission).
bool CanList(const std::string& path, std::string& reason);
// The most UTF-16 characters a path of the system (the Windows build's, or the native layer's
// Win32 form "Z:\...") holds, and the length of path in that form.
constexpr size_t kLongestSystemPath = 32767;
size_t SystemPathLength(const std::string& path);

// A file opened for sequential reading.
class InputFile {
 public:
  InputFile() = default;
  ~InputFile();
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;

  bool Open(const std::string& path, std::string& error);
  // Bytes read (0 at the end), or -1 with error.
  int64_t Read(void* buffer, size_t count, std::string& error);
  // The open file's stamp; none when the system cannot tell it.
  std::optional<FileStamp> Stamp() const;

 private:
  intptr_t m_handle = -1;
};

// The command line as UTF-8 strings.
std::vector<std::string> Arguments(int argc, char** argv);
// Lets a console interpret the terminal sequences of the progress line (restored at exit).
void PrepareStandardStreams();
// Whether standard output (1) or error (2) is a console or terminal.
bool StandardStreamIsTerminal(int stream);
// Writes UTF-8 text (whole characters when terminal) to standard output (1) or error (2): to a
// console in the Windows build as UTF-16 through the console's own call, else the bytes as
// they are; false when the stream cannot be written.
bool WriteStandard(int stream, const char* text, size_t size, bool terminal);
// The reason the last failed WriteStandard failed, as the C library words it ("No space left
// on device").
std::string LastWriteError();
// Lets the C library load the local zone once: natively, an unset TZ makes every time
// conversion check the zone file again, so TZ is set to what its absence means.
void PrepareLocalZone();
// The folder that holds the running program.
std::string ExecutableFolder();

}  // namespace vexafs::os
