/*
 * Checks how a driver keeps its list of extensions: lookup by index and by type, removal, and what
 * happens to the list when the driver is destroyed. Each test creates a driver on the heap, fills
 * its list and ends by destroying it through the IVexaMediumDriver pointer. The extensions of a
 * test share one log, to which each adds its own number on destruction, so the log shows both
 * which ones were destroyed and in what order.
 */
#include <gtest/gtest.h>

#include <vector>
#include "hdd/CExtensionCollector.h"
#include "tests/hdd/RecordingExtension.h"

namespace {

using vexa::test::RecordingExtension;

// The least that makes the collector a concrete driver: it has no volumes, and the using
// declaration lets the tests call AddExtension.
class TestDriver : public CExtensionCollector<IVexaMediumDriver, IVexaFileSystemMediumExtension,
                                              VexaFSExtensionsType> {
 public:
  ~TestDriver() {}
  int32_t GetVolumeCount() override { return 0; }
  IVexaFileSystemVolume* GetVolume(int32_t) override { return nullptr; }
  using CExtensionCollector::AddExtension;
  VEXA_DESTROY_SLOT(TestDriver)
};

TEST(ExtensionCollector, EmptyListAnswersNothing) {
  TestDriver* driver = new TestDriver;
  EXPECT_EQ(driver->GetExtensionCount(), 0);
  EXPECT_EQ(driver->GetExtension(0), nullptr);
  EXPECT_EQ(driver->GetExtension(-1), nullptr);
  EXPECT_EQ(driver->FindExtension(ExtensionTypeConfigureHDFolder), nullptr);
  VexaDestroy(static_cast<IVexaMediumDriver*>(driver));
}

TEST(ExtensionCollector, IndexOutsideTheListIsNull) {
  std::vector<int> log;
  TestDriver* driver = new TestDriver;
  // The first argument is the type that FindExtension compares, the second the number written to
  // the log.
  auto* a = new RecordingExtension(33, 1, &log);
  driver->AddExtension(a);
  EXPECT_EQ(driver->GetExtension(0), a);
  EXPECT_EQ(driver->GetExtension(1), nullptr);
  EXPECT_EQ(driver->GetExtension(-1), nullptr);
  EXPECT_EQ(driver->GetExtension(INT32_MIN), nullptr);
  EXPECT_EQ(driver->GetExtension(INT32_MAX), nullptr);
  VexaDestroy(static_cast<IVexaMediumDriver*>(driver));
  EXPECT_EQ(log, std::vector<int>({1}));
}

TEST(ExtensionCollector, FindReturnsTheFirstOfATypeAndTheNextAfterRemoval) {
  std::vector<int> log;
  TestDriver* driver = new TestDriver;
  auto* other = new RecordingExtension(7, 0, &log);
  auto* first = new RecordingExtension(33, 1, &log);
  auto* second = new RecordingExtension(33, 2, &log);
  driver->AddExtension(other);
  driver->AddExtension(first);
  driver->AddExtension(second);
  EXPECT_EQ(driver->FindExtension(ExtensionTypeConfigureHDFolder), first);
  EXPECT_EQ(driver->FindExtension(static_cast<VexaFSExtensionsType>(7)), other);
  EXPECT_EQ(driver->FindExtension(static_cast<VexaFSExtensionsType>(-1)), nullptr);
  driver->RemoveExtension(first);
  EXPECT_TRUE(log.empty()) << "removal must not destroy";
  EXPECT_EQ(driver->FindExtension(ExtensionTypeConfigureHDFolder), second);
  EXPECT_EQ(driver->GetExtensionCount(), 2);
  // A removed extension belongs to the caller again, so the test destroys it itself. That puts 1
  // in the log before the driver adds 0 and 2 for the two still listed.
  VexaDestroy(first);
  VexaDestroy(static_cast<IVexaMediumDriver*>(driver));
  EXPECT_EQ(log, std::vector<int>({1, 0, 2}));
}

TEST(ExtensionCollector, RemoveTakesOnlyTheFirstOccurrenceAndIgnoresForeignPointers) {
  std::vector<int> log;
  TestDriver* driver = new TestDriver;
  auto* a = new RecordingExtension(33, 1, &log);
  auto* b = new RecordingExtension(34, 2, &log);
  // Lives on the stack and is never listed, so the driver must not destroy it. Its own 9 reaches
  // the log only after the last check.
  RecordingExtension foreign(35, 9, &log);
  driver->AddExtension(a);
  driver->AddExtension(b);
  driver->AddExtension(a);
  driver->RemoveExtension(&foreign);
  driver->RemoveExtension(nullptr);
  EXPECT_EQ(driver->GetExtensionCount(), 3);
  // The list a, b, a becomes b, a. With a listed just once again, the driver destroys it once,
  // after b.
  driver->RemoveExtension(a);
  ASSERT_EQ(driver->GetExtensionCount(), 2);
  EXPECT_EQ(driver->GetExtension(0), b);
  EXPECT_EQ(driver->GetExtension(1), a);
  EXPECT_TRUE(log.empty());
  VexaDestroy(static_cast<IVexaMediumDriver*>(driver));
  EXPECT_EQ(log, std::vector<int>({2, 1}));
}

TEST(ExtensionCollector, DestructionDestroysEachListedExtensionOnceInOrderAndSkipsNull) {
  std::vector<int> log;
  TestDriver* driver = new TestDriver;
  driver->AddExtension(new RecordingExtension(1, 1, &log));
  driver->AddExtension(nullptr);
  driver->AddExtension(new RecordingExtension(2, 2, &log));
  driver->AddExtension(new RecordingExtension(3, 3, &log));
  // The null keeps its place, so the extension of type 3 sits at index 3, and the search by type
  // has to step over the null to reach it.
  EXPECT_EQ(driver->FindExtension(static_cast<VexaFSExtensionsType>(3)), driver->GetExtension(3));
  VexaDestroy(static_cast<IVexaMediumDriver*>(driver));
  EXPECT_EQ(log, std::vector<int>({1, 2, 3}));
}

}  // namespace
