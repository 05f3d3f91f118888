// The plug-in's seven exports: its identity and the driver factory.
#include "plugin/CHDDFileSystemDriver.h"
#include "plugin/VexaHostInterfaces.h"

namespace {
// Written only by VEXA_PLUGIN_SetInterfaceVersion; starts at 3 at every load.
int32_t g_interfaceVersion = 3;

const wchar16 kPluginType[] = W16("VexaFSDriver");
const wchar16 kPluginName[] = W16("VexaFS Harddisk Importer");
}  // namespace

VEXA_EXPORT int32_t VEXA_PLUGIN_GetVersion() { return 0x10000; }

VEXA_EXPORT int32_t VEXA_PLUGIN_GetInterfaceVersion() { return g_interfaceVersion; }

VEXA_EXPORT void VEXA_PLUGIN_SetInterfaceVersion(int32_t version) { g_interfaceVersion = version; }

VEXA_EXPORT const wchar16* VEXA_PLUGIN_GetPluginType() { return kPluginType; }

VEXA_EXPORT const wchar16* VEXA_PLUGIN_GetPluginName() { return kPluginName; }

// Variadic cdecl: the caller cleans the stack, so whatever the host passes is safe.
VEXA_EXPORT void VEXA_PLUGIN_SetVendorInformations(...) {}

VEXA_EXPORT IVexaMediumDriver* VexaFileSystemDriver_Create() {
  return new CHDDFileSystemDriver();
}
