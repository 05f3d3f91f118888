#include <stdio.h>

#include "HostChecks.h"
#include "HostRuns.h"
#include "TreeOnDisk.h"

void CheckProfileTree(const PluginExports* exports, const FileSystemProfile* profile,
                      unsigned waitMicroseconds, const wchar_t* root) {
  if ((profile->traits & kCaseSensitive) != 0) {
    if (!CHECK(root != NULL)) {
      fprintf(stderr, "  the case-sensitive profile needs a folder holding the twin names\n");
      return;
    }
    IncludeCaseTwins();
  }
  /* Every profile must reach the calls a walk makes: a patch that matched nothing would
     test the disk as it is. */
  CHECK(ApplyProfile((HMODULE)exports->module, profile, waitMicroseconds) >= 10);
  SetStampView(ProfileStamp);
  if (root != NULL)
    CheckTreeAt(exports, root);
  else
    CheckTree(exports);
  printf("profile %s: the DLL made %lu patched calls, each waiting %u us\n", profile->name, ProfileCalls(),
         waitMicroseconds);
}
