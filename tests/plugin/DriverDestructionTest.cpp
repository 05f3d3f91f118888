// The driver ends exactly once, whichever of its two interfaces the host destroys it through,
// and its collector then destroys what else it lists, but never the driver's own extension.
#include <gtest/gtest.h>

#include <vector>

#include "plugin/CHDDFileSystemDriver.h"
#include "tests/hdd/RecordingExtension.h"

namespace vexa::test {
namespace {

class CountingDriver : public CHDDFileSystemDriver {
 public:
  explicit CountingDriver(int* destroyed) : m_destroyed(destroyed) {}
  ~CountingDriver() { ++*m_destroyed; }
  using CHDDFileSystemDriver::AddExtension;
  VEXA_DESTROY_SLOT(CountingDriver)

 private:
  int* m_destroyed;
};

enum class Through { Driver, Extension };

TEST(DriverDestruction, EndsOnceThroughEitherInterfaceAndDestroysWhatElseItLists) {
  for (const Through through : {Through::Driver, Through::Extension}) {
    SCOPED_TRACE(through == Through::Driver ? "through IVexaMediumDriver"
                                            : "through the extension");
    int destroyed = 0;
    std::vector<int> log;
    auto* driver = new CountingDriver(&destroyed);
    driver->AddExtension(new RecordingExtension(ExtensionTypeConfigureHDFolder, 1, &log));
    driver->AddExtension(new RecordingExtension(40, 2, &log));
    IVexaMediumDriver* asDriver = driver;
    IVexaFileSystemMediumExtension* own = asDriver->FindExtension(ExtensionTypeConfigureHDFolder);
    ASSERT_EQ(own, asDriver->GetExtension(0)) << "the driver's own extension comes first";
    ASSERT_EQ(asDriver->GetExtensionCount(), 3);

    if (through == Through::Driver)
      VexaDestroy(asDriver);
    else
      VexaDestroy(own);
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(log, std::vector<int>({1, 2}));
  }
}

}  // namespace
}  // namespace vexa::test
