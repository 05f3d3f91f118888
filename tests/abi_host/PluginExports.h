#ifndef VEXA_ABI_HOST_PLUGIN_EXPORTS_H
#define VEXA_ABI_HOST_PLUGIN_EXPORTS_H
/* The plug-in's seven exports, resolved by name from the loaded DLL, with the function types
   of the contract's exports header. */

#include "contract/VexaPluginExports.h"

typedef struct PluginExports {
  VexaGetVersionFunction* GetVersion;
  VexaGetInterfaceVersionFunction* GetInterfaceVersion;
  VexaSetInterfaceVersionFunction* SetInterfaceVersion;
  VexaGetTextFunction* GetPluginType;
  VexaGetTextFunction* GetPluginName;
  VexaSetVendorInformationsFunction* SetVendorInformations; /* takes whatever the host passes */
  VexaCreateDriverFunction* CreateDriver;
  void* module; /* the loaded DLL (an HMODULE) */
} PluginExports;

/* Loads the DLL at path (UTF-8) with LoadLibraryW and resolves every export; prints what
   is missing and returns 0 when something is. */
int LoadPlugin(const char* path, PluginExports* exports);

/* Gives back the load of LoadPlugin (FreeLibrary); the exports are not to be called again. */
void UnloadPlugin(PluginExports* exports);

#endif
