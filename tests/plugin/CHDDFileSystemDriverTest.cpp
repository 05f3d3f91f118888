// Configuring the driver with a folder: a mountable folder becomes its volume, anything else
// is refused with 8 and leaves the driver exactly as it was.
#include <gtest/gtest.h>

#include <string>
#include "plugin/CHDDFileSystemDriver.h"
#include "tests/support/HostView.h"
#include "tests/support/TestSupport.h"

namespace vexa::test {
namespace {

// The type passed to FindExtension is what justifies the downcast; a null result stays null
// through static_cast, so callers can test for it.
IVexaFSMediumExtConfigureHDFolder* Configure(IVexaMediumDriver* driver) {
  return static_cast<IVexaFSMediumExtConfigureHDFolder*>(
      driver->FindExtension(ExtensionTypeConfigureHDFolder));
}

class DriverSetFolder : public ::testing::Test {
 protected:
  // The two folders hold differently named files, so a listing shows which of them is mounted. The
  // last check makes sure the driver offers its configuration extension before a test calls
  // through it.
  void SetUp() override {
    m_dir.MakeDir(FromUtf8("First"));
    m_dir.MakeDir(FromUtf8("Second"));
    m_dir.WriteFile(FromUtf8("First/one.txt"), "1");
    m_dir.WriteFile(FromUtf8("Second/two.txt"), "22");
    m_dir.WriteFile(FromUtf8("plain.txt"), "p");
    ASSERT_NE(Configure(m_driver.get()), nullptr);
  }
  FSStatus SetFolder(const WString& path) { return Configure(m_driver.get())->SetFolder(path.c_str()); }

  TempDir m_dir;
  DriverPtr m_driver{new CHDDFileSystemDriver};
};

TEST_F(DriverSetFolder, AFolderBecomesTheVolume) {
  // Before a folder is set there is no volume, and asking for one gives null.
  EXPECT_EQ(m_driver->GetVolumeCount(), 0);
  EXPECT_EQ(m_driver->GetVolume(0), nullptr);
  ASSERT_EQ(SetFolder(m_dir.Join(FromUtf8("First"))), StatusOk);
  EXPECT_EQ(m_driver->GetVolumeCount(), 1);
  IVexaFileSystemVolume* volume = m_driver->GetVolume(0);
  ASSERT_NE(volume, nullptr);
  // Once configured, the index does not select anything: 7 gives the same volume as 0, although
  // the count is 1.
  EXPECT_EQ(m_driver->GetVolume(7), volume);
  EXPECT_EQ(volume->GetVolumeType(), 2);
  EXPECT_EQ(ToUtf8(volume->GetVolumeName()), "First");
  ASSERT_NE(volume->GetRootEntry(), nullptr);
  EXPECT_EQ(ListNames(volume->GetRootEntry()), std::vector<std::string>({"one.txt"}));
}

TEST_F(DriverSetFolder, WhatCannotBeMountedIsRefusedAndChangesNothing) {
  WString malformed = m_dir.Join(FromUtf8("First"));
  // 0xDC00 is a low surrogate with no high one before it, so the path is not valid UTF-16 even
  // though its beginning names an existing folder.
  malformed.push_back(static_cast<wchar16>(0xDC00));
  const struct {
    const char* what;
    WString path;
    bool isNull;
  } cases[] = {
      {"null", WString(), true},
      {"empty", WString(), false},
      {"missing", m_dir.Join(FromUtf8("missing")), false},
      {"a file", m_dir.Join(FromUtf8("plain.txt")), false},
      {"over-long", m_dir.Join(WString(33000, 'x')), false},
      {"over-long name", m_dir.Join(WString(300, 'x')), false},
      {"malformed UTF-16", malformed, false},
  };
  // Unconfigured, and then configured with First: each refusal keeps the state.
  for (bool configured : {false, true}) {
    if (configured) {
      ASSERT_EQ(SetFolder(m_dir.Join(FromUtf8("First"))), StatusOk);
    }
    // Null in the first round and First's volume in the second; comparing the pointer afterwards
    // shows that a refusal neither creates nor replaces a volume.
    IVexaFileSystemVolume* before = m_driver->GetVolume(0);
    for (const auto& c : cases) {
      // A WString cannot express a null pointer, so the flag keeps the null case apart from the
      // empty one.
      const wchar16* path = c.isNull ? nullptr : c.path.c_str();
      EXPECT_EQ(Configure(m_driver.get())->SetFolder(path), StatusInvalidArgument) << c.what;
      EXPECT_EQ(m_driver->GetVolumeCount(), configured ? 1 : 0) << c.what;
      EXPECT_EQ(m_driver->GetVolume(0), before) << c.what;
    }
    // The same pointer is not enough: the old volume must still give its name and list its tree
    // after all the refusals.
    if (configured) {
      EXPECT_EQ(ToUtf8(before->GetVolumeName()), "First");
      EXPECT_EQ(ListNames(before->GetRootEntry()), std::vector<std::string>({"one.txt"}));
    }
  }
  // Trying to mount a file must leave its content as it was.
  EXPECT_EQ(m_dir.ReadFile(FromUtf8("plain.txt")), "p");
}

TEST_F(DriverSetFolder, ASecondFolderReplacesTheFirstWithItsWholeTree) {
  ASSERT_EQ(SetFolder(m_dir.Join(FromUtf8("First"))), StatusOk);
  IVexaFileSystemEntry* root = m_driver->GetVolume(0)->GetRootEntry();
  // A child entry is held open while the volume is replaced. From the next SetFolder on, root and
  // running belong to the replaced tree, so neither is used again.
  IVexaFileSystemEntry* running = nullptr;
  ASSERT_EQ(root->GetFirstChild(&running), StatusOk);  // left running: the volume ends it
  ASSERT_NE(running, nullptr);
  ASSERT_EQ(SetFolder(m_dir.Join(FromUtf8("Second"))), StatusOk);
  EXPECT_EQ(m_driver->GetVolumeCount(), 1);
  // The volume is fetched again, because the earlier one ended with the replacement.
  IVexaFileSystemVolume* second = m_driver->GetVolume(0);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(ToUtf8(second->GetVolumeName()), "Second");
  EXPECT_EQ(ListNames(second->GetRootEntry()), std::vector<std::string>({"two.txt"}));
  // The same folder again is a new volume as well.
  ASSERT_EQ(SetFolder(m_dir.Join(FromUtf8("Second"))), StatusOk);
  EXPECT_EQ(ToUtf8(m_driver->GetVolume(0)->GetVolumeName()), "Second");
}

TEST_F(DriverSetFolder, ADriveRootIsNamedByItsLetter) {
  const WString drive = m_dir.Path().substr(0, 3);
  ASSERT_EQ(SetFolder(drive), StatusOk);
  EXPECT_EQ(ToUtf8(m_driver->GetVolume(0)->GetVolumeName()), ToUtf8(drive.substr(0, 1)));
}

}  // namespace
}  // namespace vexa::test
