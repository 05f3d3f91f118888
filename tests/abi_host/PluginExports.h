#ifndef VEXA_ABI_HOST_PLUGIN_EXPORTS_H
#define VEXA_ABI_HOST_PLUGIN_EXPORTS_H
/* The plug-in's seven exports, resolved by name from the loaded DLL. All are cdecl. */

#include <stdint.h>
#include <wchar.h>

typedef struct PluginExports {
  int32_t (*GetVersion)(void);
  int32_t (*GetInterfaceVersion)(void);
  void (*SetInterfaceVersion)(int32_t version);
  const wchar_t* (*GetPluginType)(void);
  const wchar_t* (*GetPluginName)(void);
  void (*SetVendorInformations)(); /* takes whatever the host passes */
  void* (*CreateDriver)(void);     /* an IVexaMediumDriver */
  void* module;                    /* the loaded DLL (an HMODULE) */
} PluginExports;

/* Loads the DLL at path (UTF-8) with LoadLibraryW and resolves every export; prints what
   is missing and returns 0 when something is. */
int LoadPlugin(const char* path, PluginExports* exports);

/* Gives back the load of LoadPlugin (FreeLibrary); the exports are not to be called again. */
void UnloadPlugin(PluginExports* exports);

#endif
