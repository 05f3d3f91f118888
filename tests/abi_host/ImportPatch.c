#include "ImportPatch.h"

#include <string.h>

static int SameName(const char* a, const char* b) { return _stricmp(a, b) == 0; }

/* Writes one entry of the table, which the loader leaves read-only. */
static int Replace(void** entry, void* replacement) {
  DWORD protection = 0;
  if (!VirtualProtect(entry, sizeof *entry, PAGE_READWRITE, &protection)) return 0;
  *entry = replacement;
  VirtualProtect(entry, sizeof *entry, protection, &protection);
  return 1;
}

static int PatchDescriptor(BYTE* base, const IMAGE_IMPORT_DESCRIPTOR* descriptor,
                           const ImportPatch* patch) {
  /* The name table (left as the linker wrote it) and the address table (filled by the
     loader) run side by side, one entry per imported function. */
  const IMAGE_THUNK_DATA* names = (const IMAGE_THUNK_DATA*)(base + (descriptor->OriginalFirstThunk != 0
                                                                        ? descriptor->OriginalFirstThunk
                                                                        : descriptor->FirstThunk));
  IMAGE_THUNK_DATA* addresses = (IMAGE_THUNK_DATA*)(base + descriptor->FirstThunk);
  for (; names->u1.AddressOfData != 0; ++names, ++addresses) {
    if (IMAGE_SNAP_BY_ORDINAL(names->u1.Ordinal)) continue;
    const IMAGE_IMPORT_BY_NAME* byName = (const IMAGE_IMPORT_BY_NAME*)(base + names->u1.AddressOfData);
    if (strcmp((const char*)byName->Name, patch->function) != 0) continue;
    void** entry = (void**)&addresses->u1.Function;
    void* original = *entry;
    if (!Replace(entry, patch->replacement)) return 0;
    *patch->original = original;
    return 1;
  }
  return 0;
}

int PatchImports(HMODULE module, const ImportPatch* patches, size_t count) {
  BYTE* base = (BYTE*)module;
  const IMAGE_DOS_HEADER* dos = (const IMAGE_DOS_HEADER*)base;
  const IMAGE_NT_HEADERS* nt = (const IMAGE_NT_HEADERS*)(base + dos->e_lfanew);
  const IMAGE_DATA_DIRECTORY* imports = &nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
  if (imports->VirtualAddress == 0) return 0;
  int patched = 0;
  for (size_t i = 0; i < count; ++i) {
    for (const IMAGE_IMPORT_DESCRIPTOR* d = (const IMAGE_IMPORT_DESCRIPTOR*)(base + imports->VirtualAddress);
         d->Name != 0; ++d) {
      if (SameName((const char*)(base + d->Name), patches[i].dll) && PatchDescriptor(base, d, &patches[i])) {
        ++patched;
        break;
      }
    }
  }
  return patched;
}
