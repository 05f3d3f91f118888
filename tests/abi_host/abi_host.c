/* A test host written in C, as a host application sees the plug-in: it loads the DLL by
   file, resolves the exports by name and drives every object only through raw vtable slot
   numbers with the platform compiler's conventions.

   usage: abi_host <plug-in DLL> driver|tree
     driver  identity exports, drivers and their configuration extension
     tree    a generated folder tree mounted, walked and read */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "HostChecks.h"
#include "HostRuns.h"

int main(int argc, char** argv) {
  if (argc != 3 || (strcmp(argv[2], "driver") != 0 && strcmp(argv[2], "tree") != 0)) {
    fprintf(stderr, "usage: abi_host <plug-in DLL> driver|tree\n");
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
  } else {
    CheckTree(&exports);
  }

  const int failures = CheckFailures();
  printf("abi_host %s: %d checks, %d failed\n", argv[2], ChecksMade(), failures);
  return failures == 0 ? 0 : 1;
}
