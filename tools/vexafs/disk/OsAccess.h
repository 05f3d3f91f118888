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

namespace vexa::host::os {

enum class Kind { Missing, File, Folder, Other };

// The absolute, normalised form of path, without a trailing separator (except at a root).
std::string AbsolutePath(const std::string& path);
Kind KindOf(const std::string& path);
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

// Calls visit with the name of each entry of a folder ("." and ".." left out), in no
// particular order; false with error when the folder cannot be listed. A link that leads to
// nothing is left out, as the Windows build's directory search leaves it out.
bool ForEachName(const std::string& path, std::string& error, const std::function<void(std::string_view)>& visit);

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

 private:
  intptr_t m_handle = -1;
};

// The command line as UTF-8 strings.
std::vector<std::string> Arguments(int argc, char** argv);
// Standard output and error in binary mode (bytes and line ends as written), UTF-8 text on
// a console.
void PrepareStandardStreams();
bool StandardErrorIsTerminal();
// Lets the C library load the local zone once: natively, an unset TZ makes every time
// conversion check the zone file again, so TZ is set to what its absence means.
void PrepareLocalZone();
// The folder that holds the running program.
std::string ExecutableFolder();

}  // namespace vexa::host::os
