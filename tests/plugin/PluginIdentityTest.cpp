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

TEST_F(PluginIdentity, InterfaceVersionStartsAtThreeAndStoresEveryValue) {
  EXPECT_EQ(Plugin().GetInterfaceVersion(), 3);
  for (const int32_t version : {0, -1, 7, INT32_MIN, INT32_MAX, 3}) {
    Plugin().SetInterfaceVersion(version);
    EXPECT_EQ(Plugin().GetInterfaceVersion(), version);
  }
}

TEST_F(PluginIdentity, InterfaceVersionIsNotKeptAcrossLoads) {
  Plugin().SetInterfaceVersion(7);
  Reload();
  EXPECT_EQ(Plugin().GetInterfaceVersion(), 3);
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
}

}  // namespace
}  // namespace vexa::test
