/* A test host written in C, as a host application sees the plug-in: it loads the DLL by
   file, resolves the exports by name and drives every object only through raw vtable slot
   numbers with the platform compiler's conventions.

   usage: abi_host <plug-in DLL> driver|tree|share SHARE
     driver  identity exports, drivers and their configuration extension
     tree    a generated folder tree mounted, walked and read
     share   the same tree made in the share SHARE ("\\\\server\\name"), mounted below the share
             root, then the share root itself */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <windows.h>

#include "HostChecks.h"
#include "HostRuns.h"

int main(int argc, char** argv) {
  const int share = argc == 4 && strcmp(argv[2], "share") == 0;
  if (!share && (argc != 3 || (strcmp(argv[2], "driver") != 0 && strcmp(argv[2], "tree") != 0))) {
    fprintf(stderr, "usage: abi_host <plug-in DLL> driver|tree|share SHARE\n");
    return 2;
  }
  /* A Windows host runs without TZ, and the C runtime then takes the system's zone. Under
     Wine the Unix zone name arrives as TZ, which the C runtime would read in its own syntax. */
  _putenv("TZ=");

  PluginExports exports;
  if (!LoadPlugin(argv[1], &exports)) return 1;

  CheckStackCheckWorks();
  if (strcmp(argv[2], "driver") == 0) {
    CheckIdentity(&exports);
    CheckDrivers(&exports);
  } else if (share) {
    wchar_t shareRoot[MAX_PATH];
    if (MultiByteToWideChar(CP_UTF8, 0, argv[3], -1, shareRoot, MAX_PATH) == 0) return 2;
    CheckShareTree(&exports, shareRoot);
  } else {
    CheckTree(&exports);
  }

  const int failures = CheckFailures();
  printf("abi_host %s: %d checks, %d failed\n", argv[2], ChecksMade(), failures);
  return failures == 0 ? 0 : 1;
}
