// Mounting a folder in every form a host may give it: the root entry must stand for the
// folder that was checked, whatever the working directory does afterwards.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include "hdd/CHDDFileSystemVolume.h"
#include "hdd/CHarddiskObject.h"
#include "portable/PathHelpers.h"
#include "tests/support/HostView.h"
#include "tests/support/TestSupport.h"

namespace vexa::test {
namespace {

// Sets the process's working directory for the life of the object.
class WorkingDirectory {
 public:
  // The old directory is saved in the initializer, before the switch. There is one per process, so
  // objects of this class must end in the reverse order of their making.
  explicit WorkingDirectory(const std::filesystem::path& path)
      : m_saved(std::filesystem::current_path()) {
    std::filesystem::current_path(path);
  }
  // The saved directory must still exist here: current_path throws on failure, and a throw out of
  // a destructor ends the program.
  ~WorkingDirectory() { std::filesystem::current_path(m_saved); }

 private:
  std::filesystem::path m_saved;
};

// Works on its own copy, so "C:\photos" gives "C:/photos" and the caller's string stays as it was.
WString Slashed(WString path) {
  for (wchar16& c : path)
    if (c == '\\') c = '/';
  return path;
}

class VolumeForms : public ::testing::Test {
 protected:
  void SetUp() override {
    m_dir.MakeDir(FromUtf8("photos/2024"));
    m_dir.WriteFile(FromUtf8("photos/2024/pic.jpg"), "jpeg bytes");
    m_folder = m_dir.Join(FromUtf8("photos\\2024"));
  }

  // The checks every successful mount of photos\2024 must pass, with the working directory
  // moved away from wherever it was during the mount.
  void ExpectMountedFolder(CHDDFileSystemVolume& volume, const std::string& form) {
    IVexaFileSystemEntry* root = volume.GetRootEntry();
    ASSERT_NE(root, nullptr) << form;
    EXPECT_EQ(ToUtf8(volume.GetVolumeName()), "2024") << form;
    EXPECT_EQ(ToUtf8(root->GetName()), "2024") << form;
    EXPECT_EQ(root->IsFolder(), 1) << form;
    auto* object = dynamic_cast<CHarddiskObject*>(root);
    ASSERT_NE(object, nullptr);
    // Every access below the root goes through the verbatim form, which the system takes as
    // written.
    EXPECT_EQ(ToUtf8(object->GetFullPath()), ToUtf8(GetVerbatimPath(m_folder.c_str()).GetString())) << form;
    // From the folder above the scratch folder, a relative path such as photos\2024 no longer
    // leads to the test's folder, so a root that had kept one would fail below.
    WorkingDirectory elsewhere(m_dir.Native(FromUtf8("photos")).parent_path().parent_path());
    EXPECT_EQ(ListNames(root), std::vector<std::string>({"pic.jpg"})) << form;
    EntryPtr picture = FindChild(root, "pic.jpg");
    ASSERT_TRUE(picture) << form;
    IVexaFileSystemFileHandle* raw = nullptr;
    ASSERT_EQ(picture->OpenFile(&raw), StatusOk) << form;
    HandlePtr handle(raw);
    EXPECT_EQ(ReadAll(handle.get(), 64), "jpeg bytes") << form;
  }

  TempDir m_dir;
  WString m_folder;  // absolute, as the system writes it
};

TEST_F(VolumeForms, AbsoluteFormsNameTheCheckedFolder) {
  // The folder sub is never made, so its ".." must be resolved in the text of the path and not by
  // looking on the disk.
  const WString forms[] = {
      m_folder,
      Slashed(m_folder),
      m_folder + W16("\\"),
      m_folder + W16("\\\\"),
      m_folder + W16("/"),
      m_dir.Join(FromUtf8("photos\\2024\\sub\\..")),
      m_dir.Join(FromUtf8("photos\\.\\2024")),
      m_folder.substr(2),  // rooted on the current drive
  };
  // The form without its drive letter is completed from the current drive, so the working
  // directory must lie on the drive of the scratch folder.
  WorkingDirectory inside(m_dir.Native());
  for (const WString& form : forms) {
    CHDDFileSystemVolume volume(form.c_str());
    ExpectMountedFolder(volume, ToUtf8(form));
  }
}

// Each path is resolved against its own directory: from photos/2024/.., which is photos, "2024"
// means photos\2024. An empty workingDirectory is the scratch folder itself.
TEST_F(VolumeForms, RelativeFormsNameTheFolderUnderTheWorkingDirectoryOfTheMount) {
  struct Case {
    const char* workingDirectory;  // below the scratch folder
    const char* path;
  };
  const Case cases[] = {
      {"", "photos\\2024"},       {"", "photos/2024/"},   {"photos", "2024"},
      {"photos/2024", "."},       {"photos/2024", ".\\"}, {"photos/2024/..", "2024"},
      {"photos", "..\\photos\\2024"},
  };
  for (const Case& c : cases) {
    std::unique_ptr<CHDDFileSystemVolume> volume;
    {
      // This object ends with the block, before the checks, so the constructor must have fixed the
      // path by then; the pointer lets the volume outlive the block.
      WorkingDirectory during(m_dir.Native(FromUtf8(c.workingDirectory)));
      volume.reset(new CHDDFileSystemVolume(FromUtf8(c.path).c_str()));
    }
    ExpectMountedFolder(*volume, std::string(c.workingDirectory) + " + " + c.path);
  }
}

TEST_F(VolumeForms, DriveRelativeFormUsesTheDrivesWorkingDirectory) {
  // The first two characters are the drive letter and its colon, and no separator follows:
  // "C:photos\2024" is relative to the working directory of drive C.
  WString form = m_folder.substr(0, 2) + FromUtf8("photos\\2024");
  std::unique_ptr<CHDDFileSystemVolume> volume;
  {
    WorkingDirectory during(m_dir.Native());
    volume.reset(new CHDDFileSystemVolume(form.c_str()));
  }
  ExpectMountedFolder(*volume, ToUtf8(form));
}

TEST_F(VolumeForms, TheNameIsTheDisksLetterCase) {
  m_dir.MakeDir(FromUtf8("Mixed/CaseFolder"));
  // The path is asked for in other letter case than it was made, so a name copied from the request
  // would be CASEFOLDER and fail.
  CHDDFileSystemVolume volume(m_dir.Join(FromUtf8("mixed\\CASEFOLDER")).c_str());
  ASSERT_NE(volume.GetRootEntry(), nullptr);
  EXPECT_EQ(ToUtf8(volume.GetVolumeName()), "CaseFolder");
  EXPECT_EQ(ToUtf8(volume.GetRootEntry()->GetName()), "CaseFolder");
}

TEST(HddVolume, WhatIsNotAFolderGivesNoRootAndAnEmptyName) {
  TempDir dir;
  dir.WriteFile(FromUtf8("file.txt"), "x");
  WString malformed = dir.Join(FromUtf8("bad"));
  // A high surrogate followed by "n" has no low half, which makes the string malformed.
  malformed.push_back(static_cast<wchar16>(0xD800));
  malformed += FromUtf8("name");
  // Longer than the 32,767 characters that Windows allows even for extended paths.
  const WString overLong = dir.Join(WString(40000, 'a'));
  const struct {
    const char* what;
    WString path;
    // A WString cannot hold a null pointer, so this flag has the constructor given one.
    bool isNull;
  } cases[] = {
      {"a file", dir.Join(FromUtf8("file.txt")), false},
      {"a file with a separator", dir.Join(FromUtf8("file.txt\\")), false},
      {"nothing", dir.Join(FromUtf8("missing")), false},
      {"below nothing", dir.Join(FromUtf8("missing\\deeper")), false},
      {"empty", WString(), false},
      {"null", WString(), true},
      {"over-long", overLong, false},
      {"malformed UTF-16", malformed, false},
      {"a pattern", dir.Join(FromUtf8("*")), false},
  };
  for (const auto& c : cases) {
    CHDDFileSystemVolume volume(c.isNull ? nullptr : c.path.c_str());
    EXPECT_EQ(volume.GetRootEntry(), nullptr) << c.what;
    // Stops here on null, since the next line reads the first character.
    ASSERT_NE(volume.GetVolumeName(), nullptr) << c.what;
    EXPECT_EQ(volume.GetVolumeName()[0], 0) << c.what;
    EXPECT_EQ(volume.GetVolumeType(), 2) << c.what;
    EXPECT_EQ(volume.GetExtensionCount(), 0) << c.what;
    EXPECT_EQ(volume.GetExtension(0), nullptr) << c.what;
    EXPECT_EQ(volume.FindExtension(ExtensionTypeConfigureHDFolder), nullptr) << c.what;
  }
  EXPECT_TRUE(dir.Exists(FromUtf8("file.txt")));
}

TEST(HddVolume, ADriveRootIsNamedByItsLetterWithTheSubstituteRecord) {
  TempDir dir;
  const WString drive = dir.Path().substr(0, 3);  // "X:\"
  const std::string letter = ToUtf8(dir.Path().substr(0, 1));
  // The first folder below the drive root: for C:\work\tmp it is "work". The listing must contain
  // it; what else the drive holds is unknown.
  const std::string topFolder = dir.Native().relative_path().begin()->u8string();
  for (const WString& form : {drive, Slashed(drive)}) {
    CHDDFileSystemVolume volume(form.c_str());
    IVexaFileSystemEntry* root = volume.GetRootEntry();
    ASSERT_NE(root, nullptr) << ToUtf8(form);
    EXPECT_EQ(ToUtf8(volume.GetVolumeName()), letter);
    EXPECT_EQ(ToUtf8(root->GetName()), letter);
    EXPECT_EQ(ToUtf8(dynamic_cast<CHarddiskObject*>(root)->GetFullPath()), "\\\\?\\" + ToUtf8(drive));
    EXPECT_EQ(root->IsFolder(), 1);
    // A drive root has no directory entry of its own to take size and times from, so a size of 0
    // and a stamp of 0 seconds are expected.
    EXPECT_EQ(root->GetSize(), 0u);
    FSDateTime stamp = {};
    ASSERT_EQ(root->GetModificationTime(&stamp), StatusOk);
    EXPECT_EQ(SecondsOfUtcRecord(stamp), 0);
    const std::vector<std::string> names = ListNames(root);
    EXPECT_NE(std::find(names.begin(), names.end(), topFolder), names.end()) << topFolder;
  }
}

}  // namespace
}  // namespace vexa::test
