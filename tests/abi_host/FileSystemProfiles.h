#ifndef VEXA_ABI_HOST_FILE_SYSTEM_PROFILES_H
#define VEXA_ABI_HOST_FILE_SYSTEM_PROFILES_H
/* File systems the plug-in meets on users' machines, played for the real DLL under Wine: the
   DLL's kernel32 imports are its whole view of the disk, so patching them (ImportPatch.h)
   makes the same folder answer as each file system answers. The profiles and their names are
   those of the native layer's file-system profiles (platform/posix/FileSystemProfile.h):
     fat32           stamps written in 2-second steps, created in 10 ms steps, accessed by
                     the day, stored in local time and read back with today's offset; the
                     volume named FAT32
     exfat           no 8.3 names; stamps written and created in 10 ms steps, accessed in
                     2-second steps; the volume named exFAT
     smb             no file ids: index 0, FileId 0, volume serial 0; the id-both listing
                     classes refused with ERROR_INVALID_PARAMETER
     no-ids          the unknown ids of smb with the id-both listing classes served, as some
                     shares and drivers of the FUSE kind answer (this host's own addition)
     case-sensitive  names that differ only in letter case are different files; the volume
                     says it searches with case
     no-list-open    a redirector that refuses opens of folders for listing access
                     (ERROR_ACCESS_DENIED)
     native          the disk as it is
   Optionally every patched call first waits a fixed time, as a slow share answers late: the
   slow-share benchmark's setting (abi_host DLL profile smb 200: 0.2 ms a call). */

#include <windows.h>

#include "ExpectedTime.h"

typedef struct FileSystemProfile {
  const char* name;
  unsigned traits; /* ProfileTrait bits */
} FileSystemProfile;

enum ProfileTrait {
  kFatStamps = 1u << 0,
  kExFatStamps = 1u << 1,
  kNoShortNames = 1u << 2,
  kNoIds = 1u << 3,
  kRefusesIdBothListing = 1u << 4,
  kCaseSensitive = 1u << 5,
  kRefusesListOpens = 1u << 6
};

/* The profile of that name, or NULL. */
const FileSystemProfile* FindProfile(const char* name);

/* Patches module's imports so that it sees the disk as profile's file system shows it, each
   patched call first waiting waitMicroseconds (0: none). Returns the number of entries
   patched, 0 when none could be. */
int ApplyProfile(HMODULE module, const FileSystemProfile* profile, unsigned waitMicroseconds);

/* How many patched calls the module has made since ApplyProfile. */
unsigned long ProfileCalls(void);

/* A stamp stored on the disk as the file system of the applied profile reports it. */
void ProfileStamp(StampKind kind, FILETIME* stamp);

#endif
