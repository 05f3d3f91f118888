#pragma once
// What Windows reports about a file-system entry, computed from statx: its attributes as
// Windows-on-Unix layers report them, its size and its three times.
#include <sys/stat.h>

#include <string>
#include <string_view>

#include "platform/posix/Win32Types.h"

namespace vexa::posix {

// The statx fields a listing or an attribute query needs.
constexpr unsigned kEntryStatxMask = STATX_TYPE | STATX_MODE | STATX_SIZE | STATX_ATIME |
                                     STATX_MTIME | STATX_BTIME | STATX_INO;

// The bits that an entry of type mode named name reports whatever is kept for it: archive for
// a regular file (as Wine reports files), hidden for a name beginning with '.'.
DWORD ImpliedAttributes(unsigned mode, std::string_view name);

// Attributes of an entry named name (its last component): 0x10 folder, 0x20 regular file,
// 0x01 no write permission, 0x02 name beginning with '.', 0x400 symbolic link (with the
// target's other bits when target is not null), the bits kept for it in stored, 0x80 when
// nothing else applies.
DWORD AttributesFor(const struct statx& own, const struct statx* target, std::string_view name,
                    DWORD stored);

// Fills everything of a find record but the names.
void FillFindData(const struct statx& own, const struct statx* target, std::string_view name,
                  DWORD stored, WIN32_FIND_DATAW& data);

// Puts name into data's long name, with no short name; false when it is too long for it.
bool CopyFindName(const std::u16string& name, WIN32_FIND_DATAW& data);

// A listed entry's find record, names included: the entry statPath (relative to dirfd) whose
// own POSIX name is posixName, reported as name, with its kept bits read from fullPath unless
// that is null; fileIndex, when given, receives the index of the file it names, or 0 when that
// file lies on another device than folderDevice (a file system mounted there: an index of
// another volume, which the folder's volume serial would not tell apart). False when it
// vanished, is a link that leads nowhere (dangling, or to itself; errno ENOENT) or its name
// is too long for the record: Windows lists no such entry, as nothing can be opened through it.
bool DescribeListedEntry(int dirfd, const char* statPath, const char* fullPath,
                         std::string_view posixName, const std::u16string& name,
                         WIN32_FIND_DATAW& data, uint64_t* fileIndex = nullptr,
                         dev_t folderDevice = 0);

// Stats dirfd/name without following a final symbolic link, then, for a link, its target.
// False (errno set) when the entry itself cannot be read.
bool StatEntry(int dirfd, const char* name, struct statx& own, struct statx& target,
               bool& haveTarget);

}  // namespace vexa::posix
