#include "PluginExports.h"

#include <stdio.h>
#include <windows.h>

typedef void (*AnyFunction)(void);

/* Only ever clears ok, so one missing name is remembered while the remaining exports are still
   looked up and reported. */
static AnyFunction Resolve(HMODULE module, const char* name, int* ok) {
  AnyFunction function = (AnyFunction)GetProcAddress(module, name);
  if (function == NULL) {
    fprintf(stderr, "missing export %s\n", name);
    *ok = 0;
  }
  return function;
}

int LoadPlugin(const char* path, PluginExports* exports) {
  wchar_t widePath[MAX_PATH];
  if (MultiByteToWideChar(CP_UTF8, 0, path, -1, widePath, MAX_PATH) == 0) {
    fprintf(stderr, "plug-in path too long: %s\n", path);
    return 0;
  }
  HMODULE module = LoadLibraryW(widePath);
  if (module == NULL) {
    fprintf(stderr, "cannot load %s (error %lu)\n", path, (unsigned long)GetLastError());
    return 0;
  }
  int ok = 1;
  exports->module = module;
  exports->GetVersion = (VexaGetVersionFunction*)Resolve(module, "VEXA_PLUGIN_GetVersion", &ok);
  exports->GetInterfaceVersion =
      (VexaGetInterfaceVersionFunction*)Resolve(module, "VEXA_PLUGIN_GetInterfaceVersion", &ok);
  exports->SetInterfaceVersion =
      (VexaSetInterfaceVersionFunction*)Resolve(module, "VEXA_PLUGIN_SetInterfaceVersion", &ok);
  exports->GetPluginType = (VexaGetTextFunction*)Resolve(module, "VEXA_PLUGIN_GetPluginType", &ok);
  exports->GetPluginName = (VexaGetTextFunction*)Resolve(module, "VEXA_PLUGIN_GetPluginName", &ok);
  exports->SetVendorInformations =
      (VexaSetVendorInformationsFunction*)Resolve(module, "VEXA_PLUGIN_SetVendorInformations", &ok);
  exports->CreateDriver = (VexaCreateDriverFunction*)Resolve(module, "VexaFileSystemDriver_Create", &ok);
  return ok;
}

void UnloadPlugin(PluginExports* exports) {
  FreeLibrary((HMODULE)exports->module);
  exports->module = NULL;
}
