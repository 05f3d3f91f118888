/* A test host written in C, as a host application sees the plug-in: it loads the DLL by
   file, resolves the exports by name and drives every object only through raw vtable slot
   numbers with the platform compiler's conventions.

   usage: abi_host <plug-in DLL> driver|tree|share SHARE|profile NAME [WAIT [FOLDER]]|
                   reloads CYCLES
     driver   identity exports, drivers and their configuration extension
     tree     a generated folder tree mounted, walked and read
     share    the same tree made in the share SHARE ("\\\\server\\name"), mounted below the
              share root, then the share root itself
     profile  the tree walked with the DLL seeing the disk as the file system NAME shows it
              (FileSystemProfiles.h: fat32, exfat, smb, no-ids, case-sensitive, no-list-open, or
              native for the disk as it is); with WAIT, every patched call of the DLL first
              waits WAIT microseconds, as on a slow share (abi_host DLL profile smb 200);
              with FOLDER, the tree is made in that existing folder (case-sensitive needs
              one: with_case_twins.sh makes it)
     reloads  CYCLES loads of the DLL in this process, each mounting the tree, walking it
              whole and unloading the DLL; prints the committed memory */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <windows.h>

#include "HostChecks.h"
#include "HostRuns.h"

static int Usage(void) {
  fprintf(stderr,
          "usage: abi_host <plug-in DLL> driver|tree|share SHARE|profile NAME [WAIT [FOLDER]]|"
          "reloads CYCLES\n");
  return 2;
}

static int Report(const char* part) {
  const int failures = CheckFailures();
  printf("abi_host %s: %d checks, %d failed\n", part, ChecksMade(), failures);
  return failures == 0 ? 0 : 1;
}

int main(int argc, char** argv) {
  if (argc < 3) return Usage();
  const char* part = argv[2];
  const int share = argc == 4 && strcmp(part, "share") == 0;
  const int profile = argc >= 4 && argc <= 6 && strcmp(part, "profile") == 0;
  const int reloads = argc == 4 && strcmp(part, "reloads") == 0;
  if (!share && !profile && !reloads &&
      (argc != 3 || (strcmp(part, "driver") != 0 && strcmp(part, "tree") != 0)))
    return Usage();
  /* A Windows host runs without TZ, and the C runtime then takes the system's zone. Under
     Wine the Unix zone name arrives as TZ, which the C runtime would read in its own syntax. */
  _putenv("TZ=");

  if (reloads) {
    /* Loaded and unloaded by the run itself: no load of this host's keeps the DLL in. */
    const int cycles = atoi(argv[3]);
    if (cycles <= 0) return Usage();
    CheckReloads(argv[1], cycles);
    return Report(part);
  }

  const FileSystemProfile* played = profile ? FindProfile(argv[3]) : NULL;
  if (profile && played == NULL) {
    fprintf(stderr, "unknown file-system profile %s\n", argv[3]);
    return 2;
  }

  PluginExports exports;
  if (!LoadPlugin(argv[1], &exports)) return 1;

  CheckStackCheckWorks();
  if (strcmp(part, "driver") == 0) {
    CheckIdentity(&exports);
    CheckDrivers(&exports);
  } else if (share) {
    wchar_t shareRoot[MAX_PATH];
    if (MultiByteToWideChar(CP_UTF8, 0, argv[3], -1, shareRoot, MAX_PATH) == 0) return 2;
    CheckShareTree(&exports, shareRoot);
  } else if (profile) {
    wchar_t folder[MAX_PATH];
    if (argc == 6 && MultiByteToWideChar(CP_UTF8, 0, argv[5], -1, folder, MAX_PATH) == 0) return 2;
    CheckProfileTree(&exports, played, argc >= 5 ? (unsigned)strtoul(argv[4], NULL, 10) : 0,
                     argc == 6 ? folder : NULL);
  } else {
    CheckTree(&exports);
  }
  return Report(part);
}
