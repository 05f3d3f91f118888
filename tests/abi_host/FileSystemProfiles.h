#ifndef VEXA_ABI_HOST_FILE_SYSTEM_PROFILES_H
#define VEXA_ABI_HOST_FILE_SYSTEM_PROFILES_H
/* File systems the plug-in meets on users' machines, played for the real DLL under Wine: the
   DLL's kernel32 imports are its whole view of the disk, so patching them (ImportPatch.h)
   makes the same folder answer as each file system answers. The profiles and their names are
   those of the native layer's file-system profiles:
     fat32           stamps in 2-second steps (access times by the day), stored in local time
                     and read back with the zone's offset of today
     exfat           no 8.3 names; stamps in 10 ms steps (access times in 2-second steps)
     smb             no file ids: index 0, FileId 0, volume serial 0; the id-both listing
                     class refused with ERROR_INVALID_PARAMETER
     case-sensitive  names that differ only in letter case are different files
     no-list-access  a redirector that refuses FILE_LIST_DIRECTORY opens of folders
                     (ERROR_ACCESS_DENIED)
   Optionally every patched call waits a fixed time first, as a slow share does. */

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

/* The profile of that name, or NULL. "ntfs" is the disk as it is (only the wait applies). */
const FileSystemProfile* FindProfile(const char* name);

/* Patches module's imports so that it sees the disk as profile's file system shows it, each
   patched call first waiting waitMicroseconds (0: none). Returns the number of entries
   patched, 0 when none could be. */
int ApplyProfile(HMODULE module, const FileSystemProfile* profile, unsigned waitMicroseconds);

/* A stamp stored on the disk as the file system of the applied profile reports it. */
void ProfileStamp(StampKind kind, FILETIME* stamp);

#endif
