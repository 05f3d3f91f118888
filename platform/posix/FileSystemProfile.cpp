/*
 * Holds a fixed table of file-system traits and a single process-wide pointer to the entry in
 * force. The pointer starts as null; the first query fills it from the environment, unless a
 * selection by name came earlier. Queries and selections may come from several threads, since the
 * table does not change once built and the pointer is atomic. The stamp functions at the end read
 * the entry in force and round an entry's three times as that file system would store them.
 */
#include "platform/posix/FileSystemProfile.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>

#include "platform/posix/LocalZone.h"

namespace vexa::posix {
namespace {

// Names only itself, so each trait keeps the default written in the struct; the other profiles
// start the same way and change just what differs.
FileSystemProfile Native() { return FileSystemProfile{"native"}; }

FileSystemProfile Fat32() {
  FileSystemProfile profile{"fat32"};
  profile.fileSystemName = u"FAT32";
  profile.stamps = StampKeeping::FatLocal;
  return profile;
}

FileSystemProfile ExFat() {
  FileSystemProfile profile{"exfat"};
  profile.fileSystemName = u"exFAT";
  profile.stamps = StampKeeping::ExFat;
  return profile;
}

// A share of a server or a box that tells no file apart and serves only the plain listing.
FileSystemProfile Smb() {
  FileSystemProfile profile{"smb"};
  profile.fileIdsKnown = false;
  profile.volumeSerialKnown = false;
  profile.idBothClassServed = false;
  return profile;
}

// A third-party driver that tells no file apart but serves every listing.
FileSystemProfile NoIds() {
  FileSystemProfile profile{"no-ids"};
  profile.fileIdsKnown = false;
  profile.volumeSerialKnown = false;
  return profile;
}

FileSystemProfile CaseSensitive() {
  FileSystemProfile profile{"case-sensitive"};
  profile.caseSensitive = true;
  return profile;
}

FileSystemProfile NoListOpen() {
  FileSystemProfile profile{"no-list-open"};
  profile.listOpenServed = false;
  return profile;
}

// Built once, on first use, and never changed after, so pointers to its elements stay valid for
// the rest of the process; g_selected relies on that. Native must stay first, because
// FromEnvironment takes the front element as the default.
const std::vector<FileSystemProfile>& Profiles() {
  static const std::vector<FileSystemProfile> profiles = {Native(), Fat32(), ExFat(), Smb(), NoIds(),
                                                          CaseSensitive(), NoListOpen()};
  return profiles;
}

// The match is exact, letter case included; null means no such profile.
const FileSystemProfile* Named(const std::string& name) {
  for (const FileSystemProfile& profile : Profiles())
    if (name == profile.name) return &profile;
  return nullptr;
}

const FileSystemProfile* FromEnvironment() {
  const char* name = std::getenv("VEXA_FS_PROFILE");
  // An empty variable counts as unset.
  if (name == nullptr || name[0] == 0) return &Profiles().front();
  if (const FileSystemProfile* profile = Named(name)) return profile;
  // A run that asked for a file system must not quietly run on another.
  std::fprintf(stderr, "VEXA_FS_PROFILE: no file-system profile is named \"%s\"\n", name);
  std::abort();
}

// Null until a profile is chosen; afterwards it points into Profiles() and owns nothing.
std::atomic<const FileSystemProfile*> g_selected{nullptr};

constexpr int64_t kProfileTicksPerSecond = 10000000;
constexpr int64_t kProfileEpochDifference = 11644473600LL;  // seconds from 1601 to 1970

int64_t ProfileTicks(const FILETIME& time) {
  return static_cast<int64_t>((static_cast<uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime);
}

FILETIME FromProfileTicks(int64_t ticks) {
  // A stamp near 1601 can fall below zero once the zone offset is taken off; it becomes 0 instead
  // of wrapping to a huge unsigned value.
  const uint64_t value = ticks < 0 ? 0 : static_cast<uint64_t>(ticks);
  return FILETIME{static_cast<DWORD>(value), static_cast<DWORD>(value >> 32)};
}

// The stamp cut to steps of step ticks, counted in local time when local.
void CutStamp(FILETIME& time, int64_t step, bool local) {
  const int64_t ticks = ProfileTicks(time);
  if (ticks == 0) return;  // no stamp stays no stamp
  if (!local) {
    // Rounds down: 50000000 ticks (5 s) in steps of 20000000 become 40000000 (4 s).
    time = FromProfileTicks(ticks - ticks % step);
    return;
  }
  // Stored as the local wall clock at the stamp, read back with today's offset.
  const int64_t utcSeconds = ticks / kProfileTicksPerSecond - kProfileEpochDifference;
  // Uses the offset in force at the stamp, while the next line takes off today's. A stamp made at
  // +1 h and read at +2 h therefore comes back one hour early.
  const int64_t stored = ticks + ZoneOffsetAt(utcSeconds).seconds * kProfileTicksPerSecond;
  // The cut is made on local ticks, so a day step ends at local midnight. With +1 h throughout,
  // 23:30 UTC is stored as 00:30, cut to 00:00 and read back as 23:00 UTC.
  time = FromProfileTicks(stored - stored % step - static_cast<int64_t>(CurrentZoneOffset()) * kProfileTicksPerSecond);
}

}  // namespace

const FileSystemProfile& CurrentFileSystemProfile() {
  const FileSystemProfile* selected = g_selected.load(std::memory_order_acquire);
  if (selected != nullptr) return *selected;
  static const FileSystemProfile* const fromEnvironment = FromEnvironment();
  const FileSystemProfile* expected = nullptr;
  // Stores the environment's choice only while the pointer is still null, so a selection made
  // meanwhile by another thread is not overwritten. The load below then returns whichever won.
  g_selected.compare_exchange_strong(expected, fromEnvironment, std::memory_order_acq_rel);
  return *g_selected.load(std::memory_order_acquire);
}

bool SelectFileSystemProfile(const std::string& name) {
  const FileSystemProfile* profile = Named(name);
  if (profile == nullptr) return false;
  // A selection made before the first query also keeps the environment variable from being read.
  // References handed out earlier stay valid but still show the old profile.
  g_selected.store(profile, std::memory_order_release);
  return true;
}

std::vector<std::string> FileSystemProfileNames() {
  std::vector<std::string> names;
  for (const FileSystemProfile& profile : Profiles()) names.emplace_back(profile.name);
  return names;
}

void KeepStamps(FILETIME& creation, FILETIME& lastAccess, FILETIME& lastWrite) {
  // 100000 ticks, as one tick is 100 ns.
  constexpr int64_t kTenMs = kProfileTicksPerSecond / 100;
  switch (CurrentFileSystemProfile().stamps) {
    case StampKeeping::Exact:
      return;
    case StampKeeping::FatLocal:
      CutStamp(lastWrite, 2 * kProfileTicksPerSecond, true);
      CutStamp(creation, kTenMs, true);
      CutStamp(lastAccess, 86400 * kProfileTicksPerSecond, true);
      return;
    case StampKeeping::ExFat:
      CutStamp(lastWrite, kTenMs, false);
      CutStamp(creation, kTenMs, false);
      CutStamp(lastAccess, 2 * kProfileTicksPerSecond, false);
      return;
  }
}

}  // namespace vexa::posix
