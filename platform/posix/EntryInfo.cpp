/*
 * Turns what statx tells of an entry into a Windows find record or attribute bits. For a listed
 * entry, StatEntry reads the entry and, for a link, its target; the kept bits are then looked up,
 * FillFindData computes attributes, size and times, and the name is copied last. A link keeps its
 * own name and its reparse bit but takes type, size and times from its target. Nothing is shared
 * between calls, and a record may be partly filled when a call returns false.
 */
#include "platform/posix/EntryInfo.h"

#include <fcntl.h>
#include <sys/sysmacros.h>

#include <cerrno>
#include <cstring>

#include "platform/posix/FileSystemProfile.h"
#include "platform/posix/StoredAttributes.h"

namespace vexa::posix {
namespace {

// Seconds between 1601-01-01 (the FILETIME epoch) and 1970-01-01.
constexpr int64_t kEpochDifference = 11644473600LL;

FILETIME ToFileTime(const struct statx_timestamp& stamp) {
  // FILETIME counts 100-nanosecond ticks from 1601, so 1970-01-01 becomes 116444736000000000. A
  // stamp before 1601 is reported as 0, since the unsigned value cannot hold it.
  const int64_t ticks = (stamp.tv_sec + kEpochDifference) * 10000000LL + stamp.tv_nsec / 100;
  const uint64_t value = ticks < 0 ? 0 : static_cast<uint64_t>(ticks);
  return FILETIME{static_cast<DWORD>(value), static_cast<DWORD>(value >> 32)};
}

bool HiddenByName(std::string_view name) {
  return name.size() > 1 && name[0] == '.' && name != "..";
}

}  // namespace

DWORD ImpliedAttributes(unsigned mode, std::string_view name) {
  return (S_ISREG(mode) ? FILE_ATTRIBUTE_ARCHIVE : 0) |
         (HiddenByName(name) ? FILE_ATTRIBUTE_HIDDEN : 0);
}

DWORD AttributesFor(const struct statx& own, const struct statx* target, std::string_view name,
                    DWORD stored) {
  DWORD attributes = stored | (HiddenByName(name) ? FILE_ATTRIBUTE_HIDDEN : 0);
  const bool link = S_ISLNK(own.stx_mode);
  if (link) attributes |= FILE_ATTRIBUTE_REPARSE_POINT;
  // A link without a target skips this block: its own mode says nothing about a file, so it gets
  // only the reparse, hidden and kept bits.
  if (!link || target != nullptr) {
    const struct statx& effective = link ? *target : own;
    attributes |= ImpliedAttributes(effective.stx_mode, name);
    if (S_ISDIR(effective.stx_mode)) attributes |= FILE_ATTRIBUTE_DIRECTORY;
    // One write bit, whoever holds it, is enough to keep an entry from being read-only. A regular
    // file of mode 0444 reports 0x21, archive and read-only.
    if ((effective.stx_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0)
      attributes |= FILE_ATTRIBUTE_READONLY;
  }
  return attributes == 0 ? FILE_ATTRIBUTE_NORMAL : attributes;
}

void FillFindData(const struct statx& own, const struct statx* target, std::string_view name,
                  DWORD stored, WIN32_FIND_DATAW& data) {
  const struct statx& effective = target != nullptr ? *target : own;
  data.dwFileAttributes = AttributesFor(own, target, name, stored);
  const bool folder = (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
  // A folder reports size 0 whatever statx gives. Other sizes are split in two halves: 5 GiB is
  // high 1 and low 0x40000000.
  const uint64_t size = folder ? 0 : effective.stx_size;
  data.nFileSizeHigh = static_cast<DWORD>(size >> 32);
  data.nFileSizeLow = static_cast<DWORD>(size);
  // The mask tells whether the file system supplied a birth time; without one the creation time is
  // zero, not a date made from an unset field.
  data.ftCreationTime = (effective.stx_mask & STATX_BTIME) != 0 ? ToFileTime(effective.stx_btime)
                                                                : FILETIME{0, 0};
  data.ftLastAccessTime = ToFileTime(effective.stx_atime);
  data.ftLastWriteTime = ToFileTime(effective.stx_mtime);
  KeepStamps(data.ftCreationTime, data.ftLastAccessTime, data.ftLastWriteTime);
  data.dwReserved0 = 0;
  data.dwReserved1 = 0;
}

bool CopyFindName(const std::u16string& name, WIN32_FIND_DATAW& data) {
  // The terminator needs a place too, so the longest name that fits has MAX_PATH - 1 units.
  if (name.size() >= MAX_PATH) return false;
  std::memcpy(data.cFileName, name.data(), name.size() * sizeof(WCHAR));
  data.cFileName[name.size()] = 0;
  data.cAlternateFileName[0] = 0;
  return true;
}

bool DescribeListedEntry(int dirfd, const char* statPath, const char* fullPath,
                         std::string_view posixName, const std::u16string& name,
                         WIN32_FIND_DATAW& data, uint64_t* fileIndex, dev_t folderDevice) {
  struct statx own, target;
  bool haveTarget = false;
  if (!StatEntry(dirfd, statPath, own, target, haveTarget)) return false;
  // Sets one error for a missing target and for a loop of links, so that FindOne reports both as
  // file not found.
  if (S_ISLNK(own.stx_mode) && !haveTarget) {
    errno = ENOENT;
    return false;
  }
  const DWORD stored = fullPath != nullptr ? ReadStoredAttributes(fullPath) : 0;
  FillFindData(own, haveTarget ? &target : nullptr, posixName, stored, data);
  if (fileIndex != nullptr) {
    const struct statx& named = haveTarget ? target : own;
    const bool elsewhere = makedev(named.stx_dev_major, named.stx_dev_minor) != folderDevice;
    *fileIndex = elsewhere ? 0 : named.stx_ino;
  }
  return CopyFindName(name, data);
}

bool StatEntry(int dirfd, const char* name, struct statx& own, struct statx& target,
               bool& haveTarget) {
  haveTarget = false;
  if (statx(dirfd, name, AT_SYMLINK_NOFOLLOW | AT_STATX_DONT_SYNC, kEntryStatxMask, &own) != 0)
    return false;
  // A target that cannot be read is no failure here: the result is still true with haveTarget
  // false, and errno keeps the reason, which GetFileAttributesW reports.
  if (S_ISLNK(own.stx_mode))
    haveTarget = statx(dirfd, name, AT_STATX_DONT_SYNC, kEntryStatxMask, &target) == 0;
  return true;
}

}  // namespace vexa::posix
