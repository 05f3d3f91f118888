// Drivers made by the factory export of the plug-in loaded by file, before any folder is set.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>

#include "tests/plugin/LoadedPlugin.h"

namespace vexa::test {
namespace {

using PluginDriver = LoadedPlugin;

// The lookup by type makes the downcast valid. Each driver hands out its own object, which the
// independence test relies on.
IVexaFSMediumExtConfigureHDFolder* ConfigureExtension(IVexaMediumDriver* driver) {
  return static_cast<IVexaFSMediumExtConfigureHDFolder*>(
      driver->FindExtension(ExtensionTypeConfigureHDFolder));
}

// Everything an unconfigured driver answers.
void ExpectNewDriver(IVexaMediumDriver* driver) {
  EXPECT_EQ(driver->GetVolumeCount(), 0);
  EXPECT_EQ(driver->GetVolume(0), nullptr);
  // Without a folder an index beyond zero gives null as well, not just index 0.
  EXPECT_EQ(driver->GetVolume(7), nullptr);
  ASSERT_EQ(driver->GetExtensionCount(), 1);
  IVexaFileSystemMediumExtension* extension = driver->GetExtension(0);
  ASSERT_NE(extension, nullptr);
  // Lookup by position and lookup by type must lead to the same object.
  EXPECT_EQ(driver->FindExtension(ExtensionTypeConfigureHDFolder), extension);
  EXPECT_EQ(extension->GetExtensionType(), ExtensionTypeConfigureHDFolder);
  // With one extension only index 0 is valid; -1 and 1 lie directly beside it, and the extremes
  // would expose careless index arithmetic.
  for (const int32_t index : {-1, 1, INT32_MIN, INT32_MAX})
    EXPECT_EQ(driver->GetExtension(index), nullptr) << "index " << index;
  // The cast passes numbers the driver does not list, and each must give null instead of some
  // nearest match.
  for (const int32_t type : {0, 1, 32, 34, -1, -33, INT32_MIN, INT32_MAX})
    EXPECT_EQ(driver->FindExtension(static_cast<VexaFSExtensionsType>(type)), nullptr)
        << "type " << type;
}

TEST_F(PluginDriver, NewDriverHasNoVolumeAndOnlyItsConfigurationExtension) {
  IVexaMediumDriver* driver = Plugin().CreateDriver();
  ASSERT_NE(driver, nullptr);
  ExpectNewDriver(driver);
  // The caller owns what the factory returns and ends it through VexaDestroy, before the fixture
  // unloads the plug-in.
  VexaDestroy(driver);
}

TEST_F(PluginDriver, TwoDriversAreIndependent) {
  IVexaMediumDriver* first = Plugin().CreateDriver();
  IVexaMediumDriver* second = Plugin().CreateDriver();
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_NE(first, second);
  EXPECT_NE(ConfigureExtension(first), ConfigureExtension(second));
  // Kept from before the first driver ends, to show that the second still has the same extension
  // afterwards.
  IVexaFSMediumExtConfigureHDFolder* secondExtension = ConfigureExtension(second);

  VexaDestroy(first);
  ExpectNewDriver(second);
  EXPECT_EQ(ConfigureExtension(second), secondExtension);
  VexaDestroy(second);
}

}  // namespace
}  // namespace vexa::test
