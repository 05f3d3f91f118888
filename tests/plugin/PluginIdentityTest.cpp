// The identity exports, called through the plug-in loaded by file.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>

#include "tests/plugin/LoadedPlugin.h"
#include "tests/support/TestSupport.h"

namespace vexa::test {
namespace {

using PluginIdentity = LoadedPlugin;

TEST_F(PluginIdentity, VersionIsTheConstant) { EXPECT_EQ(Plugin().GetVersion(), 0x10000); }

// The value is stored as given, with no clamping or refusal: zero, negative numbers and both ends
// of the 32-bit range read back unchanged.
TEST_F(PluginIdentity, InterfaceVersionStartsAtThreeAndStoresEveryValue) {
  EXPECT_EQ(Plugin().GetInterfaceVersion(), 3);
  for (const int32_t version : {0, -1, 7, INT32_MIN, INT32_MAX, 3}) {
    Plugin().SetInterfaceVersion(version);
    EXPECT_EQ(Plugin().GetInterfaceVersion(), version);
  }
}

// Natively each load starts afresh. The Windows library pins itself in the process on its
// first load, so a host that unloads and loads it again finds it as it left it.
TEST_F(PluginIdentity, InterfaceVersionAcrossLoads) {
  Plugin().SetInterfaceVersion(7);
  Reload();
#if defined(_WIN32)
  EXPECT_EQ(Plugin().GetInterfaceVersion(), 7);
  Plugin().SetInterfaceVersion(3);  // as a fresh process has it, for the suites that follow
#else
  EXPECT_EQ(Plugin().GetInterfaceVersion(), 3);
#endif
}

TEST_F(PluginIdentity, TypeAndNameAreFixedStringsAtFixedAddresses) {
  struct Case {
    vexafs::host::PluginLibrary::GetTextFn get;
    const char* expected;
  };
  for (const Case& c : {Case{Plugin().GetPluginType, "VexaFSDriver"},
                        Case{Plugin().GetPluginName, "VexaFS Harddisk Importer"}}) {
    const wchar16* first = c.get();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(WString(first), FromUtf8(c.expected));
    EXPECT_EQ(c.get(), first);
  }
}

TEST_F(PluginIdentity, VendorInformationsTakeAnyArgumentsAndChangeNothing) {
  Plugin().SetInterfaceVersion(5);
  const wchar16* type = Plugin().GetPluginType();
  // A variadic C function: the caller cleans the stack, whatever it passed.
  Plugin().SetVendorInformations(W16("Vendor"), 42, nullptr, static_cast<int64_t>(-1), 3.5);
  Plugin().SetVendorInformations();
  EXPECT_EQ(Plugin().GetInterfaceVersion(), 5);
  EXPECT_EQ(Plugin().GetPluginType(), type);
  EXPECT_EQ(WString(Plugin().GetPluginName()), FromUtf8("VexaFS Harddisk Importer"));
  Plugin().SetInterfaceVersion(3);  // the pinned Windows library keeps it for the suites that follow
}

}  // namespace
}  // namespace vexa::test
