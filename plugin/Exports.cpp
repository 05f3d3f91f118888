// The plug-in's seven exports (declared in contract/VexaPluginExports.h): its identity and the
// driver factory.
#include <atomic>
#include "plugin/CHDDFileSystemDriver.h"
#include "contract/VexaHostInterfaces.h"
#include "contract/VexaPluginExports.h"

namespace {
// Written only by VEXA_PLUGIN_SetInterfaceVersion; starts at 3 at every load. Atomic, as
// hosts may ask and set it from any thread.
std::atomic<int32_t> g_interfaceVersion{3};

const wchar16 kPluginType[] = W16("VexaFSDriver");
const wchar16 kPluginName[] = W16("VexaFS Harddisk Importer");
}  // namespace

int32_t VEXA_PLUGIN_GetVersion() { return 0x10000; }

int32_t VEXA_PLUGIN_GetInterfaceVersion() { return g_interfaceVersion.load(std::memory_order_relaxed); }

void VEXA_PLUGIN_SetInterfaceVersion(int32_t version) {
  g_interfaceVersion.store(version, std::memory_order_relaxed);
}

const wchar16* VEXA_PLUGIN_GetPluginType() { return kPluginType; }

const wchar16* VEXA_PLUGIN_GetPluginName() { return kPluginName; }

// Variadic cdecl: the caller cleans the stack, so whatever the host passes is safe.
void VEXA_PLUGIN_SetVendorInformations(...) {}

IVexaMediumDriver* VexaFileSystemDriver_Create() {
  return new CHDDFileSystemDriver();
}
