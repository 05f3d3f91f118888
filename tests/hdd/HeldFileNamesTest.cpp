// A file that another program holds open (for writing, sharing reading, as an editor holds a
// document) is listed under its own long name, and opens and reads by it once the program
// lets go: the short-name test asks the system to resolve the name, never to open the file.
// The cases run in the C, Japanese and Russian locales (the short-name test depends on the
// code page and the system language).
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>
#include "hdd/CHDDFileSystemVolume.h"
#include "tests/hdd/FileHolder.h"
#include "tests/support/HostView.h"
#include "tests/support/TestSupport.h"

namespace vexa::test {
namespace {

struct HeldCase {
  const char* folder;  // "" for the root
  const char* name;
  const char* content;
};
const HeldCase kHeldCases[] = {
    {"", "Quarterly report 2026.txt", "figures of the quarter"},
    {"Project files", "Minutes of the meeting.docx", "minutes"},
};

EntryPtr FolderEntry(IVexaFileSystemEntry* root, const std::string& folder) {
  if (folder.empty()) return EntryPtr(root->Clone());
  return FindChild(root, folder);
}

void HeldFilesKeepTheirLongNames() {
  TempDir dir;
  dir.MakeDir(FromUtf8("Project files"));
  for (const HeldCase& held : kHeldCases)
    dir.WriteFile(FromUtf8(std::string(held.folder) + (*held.folder ? "/" : "") + held.name), held.content);

  for (const HeldCase& held : kHeldCases) {
    SCOPED_TRACE(held.name);
    const WString folderPath = *held.folder ? dir.Join(FromUtf8(held.folder)) : dir.Path();
    const WString file = folderPath + W16("\\") + FromUtf8(held.name);
    const std::unique_ptr<ChildProcess> holder = HoldFile(file);
    ASSERT_TRUE(holder);
    CHDDFileSystemVolume volume(dir.Path().c_str());
    ASSERT_NE(volume.GetRootEntry(), nullptr);
    EntryPtr folder = FolderEntry(volume.GetRootEntry(), held.folder);
    ASSERT_TRUE(folder);
    const std::vector<std::string> names = ListNames(folder.get());
    EXPECT_NE(std::find(names.begin(), names.end(), held.name), names.end())
        << "listed as: " << ::testing::PrintToString(names);
    EntryPtr listed = FindChild(folder.get(), held.name);
    EXPECT_EQ(ReleaseFile(file, *holder), 0);
    ASSERT_TRUE(listed);
    IVexaFileSystemFileHandle* handle = nullptr;
    ASSERT_EQ(listed->OpenFile(&handle), StatusOk);
    HandlePtr owner(handle);
    EXPECT_EQ(ReadAll(handle, 4096), held.content);
  }
}

TEST(HeldFileNames, ListedAndReadByTheirLongNames) { HeldFilesKeepTheirLongNames(); }
TEST(LocaleJapaneseHeldFileNames, ListedAndReadByTheirLongNames) { HeldFilesKeepTheirLongNames(); }
TEST(LocaleRussianHeldFileNames, ListedAndReadByTheirLongNames) { HeldFilesKeepTheirLongNames(); }

}  // namespace
}  // namespace vexa::test
