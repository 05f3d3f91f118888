#ifndef VEXA_ABI_HOST_RUNS_H
#define VEXA_ABI_HOST_RUNS_H
/* The groups of checks the C test host runs; failures are counted by HostChecks. */

#include "FileSystemProfiles.h"
#include "PluginExports.h"

/* The stack check of destructor-slot calls can see a slot that leaves its argument. */
void CheckStackCheckWorks(void);

/* The identity exports. */
void CheckIdentity(const PluginExports* exports);

/* Drivers without a folder: every slot of the driver and of its configuration extension,
   two independent drivers, destroyed once through each of the two pointers. */
void CheckDrivers(const PluginExports* exports);

/* A folder tree made on disk, mounted, walked and read through every slot of the volume,
   the entries and the file handles. */
void CheckTree(const PluginExports* exports);

/* The same tree made in a share (share: "\\\\server\\name"), mounted as a folder below the
   share root; then the share root itself mounted, the tree found as its child and walked. */
void CheckShareTree(const PluginExports* exports, const wchar_t* share);

/* The same in the existing folder root. */
void CheckTreeAt(const PluginExports* exports, const wchar_t* root);

/* The tree of CheckTree made and walked the same way, the plug-in seeing the disk as
   profile's file system shows it, each of its patched calls first waiting waitMicroseconds;
   in the folder root when it is not NULL (the case-sensitive profile's twins need one made
   beforehand, see IncludeCaseTwins). */
void CheckProfileTree(const PluginExports* exports, const FileSystemProfile* profile,
                      unsigned waitMicroseconds, const wchar_t* root);

/* A host that loads, uses and unloads the plug-in at path cycles times in one process: each
   cycle mounts the tree and must see all of it. Prints the process's committed memory. */
void CheckReloads(const char* path, int cycles);

#endif
