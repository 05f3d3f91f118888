/*
 * Checks the plug-in's version, type and name exports, and that the interface version can be set
 * and read back. Later checks rely on the state left by earlier ones.
 */
#include "HostChecks.h"
#include "HostRuns.h"

void CheckIdentity(const PluginExports* exports) {
  CHECK_INT(exports->GetVersion(), 0x10000);
  CHECK_INT(exports->GetInterfaceVersion(), 3);

  /* Ends with 3 to restore the starting value, which the check after the vendor calls expects
     again. */
  static const int32_t kVersions[] = {0, -1, 7, INT32_MIN, 3};
  for (size_t i = 0; i < sizeof kVersions / sizeof kVersions[0]; ++i) {
    exports->SetInterfaceVersion(kVersions[i]);
    CHECK_INT(exports->GetInterfaceVersion(), kVersions[i]);
  }

  const wchar_t* type = exports->GetPluginType();
  const wchar_t* name = exports->GetPluginName();
  CHECK_TEXT(type, L"VexaFSDriver");
  CHECK_TEXT(name, L"VexaFS Harddisk Importer");
  /* Compares addresses: repeated calls must return the same string, not a fresh copy. */
  CHECK_PTR(exports->GetPluginType(), type);
  CHECK_PTR(exports->GetPluginName(), name);

  /* The host may pass anything; the caller cleans the stack, and nothing changes. */
  exports->SetVendorInformations();
  exports->SetVendorInformations(L"Vendor", 42, (void*)0, (int64_t)-1, 3.5);
  CHECK_INT(exports->GetInterfaceVersion(), 3);
  CHECK_PTR(exports->GetPluginType(), type);
  CHECK_TEXT(exports->GetPluginName(), L"VexaFS Harddisk Importer");
}
