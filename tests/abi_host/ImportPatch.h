#ifndef VEXA_ABI_HOST_IMPORT_PATCH_H
#define VEXA_ABI_HOST_IMPORT_PATCH_H
/* Redirects calls a loaded module makes to another DLL: the module's import address table
   holds one pointer per imported function, and every call of the module goes through it, so
   replacing an entry makes the module call the replacement instead (the host's own calls and
   the system's calls among themselves are untouched). */

#include <windows.h>

typedef struct ImportPatch {
  const char* dll;      /* as the module names it, compared without letter case */
  const char* function; /* imported by name */
  void* replacement;
  void** original; /* receives what the entry held; the replacement calls it */
} ImportPatch;

/* Applies every patch to module. Returns how many entries were replaced; a patch whose
   function the module does not import replaces nothing and leaves *original as it was. */
int PatchImports(HMODULE module, const ImportPatch* patches, size_t count);

#endif
