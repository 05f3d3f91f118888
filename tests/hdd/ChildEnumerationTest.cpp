// Handing out children: what the host may pass back, and folders that change under a listing.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include "hdd/CHDDFileSystemVolume.h"
#include "tests/support/HostView.h"
#include "tests/support/TestSupport.h"

namespace vexa::test {
namespace {

// Each test starts from a root with four children: three files and a folder that itself holds one
// file. m_dir is declared before m_volume, so the volume is destroyed first, while its directory
// still exists.
class ChildEnumeration : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* name : {"one", "two", "three"}) m_dir.WriteFile(FromUtf8(name), name);
    m_dir.MakeDir(FromUtf8("folder"));
    m_dir.WriteFile(FromUtf8("folder/inner"), "i");
    m_volume.reset(new CHDDFileSystemVolume(m_dir.Path().c_str()));
    ASSERT_NE(m_volume->GetRootEntry(), nullptr);
  }
  IVexaFileSystemEntry* Root() { return m_volume->GetRootEntry(); }

  TempDir m_dir;
  VolumePtr m_volume;
};

TEST_F(ChildEnumeration, PointersTheEntryDoesNotHoldAreRefusedAndChangeNothing) {
  IVexaFileSystemEntry* running = nullptr;
  ASSERT_EQ(Root()->GetFirstChild(&running), StatusOk);
  ASSERT_NE(running, nullptr);
  const std::string runningName = ToUtf8(running->GetName());

  // A second listing of the same root opens beside the running one. ReleaseChild sets the caller's
  // pointer to null, so stale keeps the old address for the table below.
  IVexaFileSystemEntry* released = nullptr;
  ASSERT_EQ(Root()->GetFirstChild(&released), StatusOk);
  IVexaFileSystemEntry* stale = released;
  ASSERT_EQ(Root()->ReleaseChild(&released), StatusOk);
  EXPECT_EQ(released, nullptr);

  EntryPtr clone(running->Clone());
  EntryPtr folder = FindChild(Root(), "folder");
  ASSERT_TRUE(folder);
  IVexaFileSystemEntry* foreign = nullptr;
  ASSERT_EQ(folder->GetFirstChild(&foreign), StatusOk);
  ASSERT_NE(foreign, nullptr);
  int unrelated = 0;

  // The last row points at an int, so the refusal has to come from comparing addresses; calling a
  // method through that pointer would be undefined behaviour.
  const struct {
    const char* what;
    IVexaFileSystemEntry* pointer;
  } cases[] = {
      {"null", nullptr},
      {"already released", stale},
      {"a clone of a held child", clone.get()},
      {"a child of another folder", foreign},
      {"the folder itself", Root()},
      {"not an entry at all", reinterpret_cast<IVexaFileSystemEntry*>(&unrelated)},
  };
  for (const auto& c : cases) {
    IVexaFileSystemEntry* pointer = c.pointer;
    EXPECT_EQ(Root()->GetNextChild(&pointer), StatusInvalidArgument) << c.what;
    EXPECT_EQ(pointer, c.pointer) << c.what;
    EXPECT_EQ(Root()->ReleaseChild(&pointer), StatusInvalidArgument) << c.what;
    EXPECT_EQ(pointer, c.pointer) << c.what;
  }
  // The running listing and the other folder's listing go on untouched.
  EXPECT_EQ(ToUtf8(running->GetName()), runningName);
  // Starts at 1 for the child already held. Three more calls hand out the other children, giving
  // 4, and the call after them sets running to null.
  int rest = 1;
  while (running != nullptr) {
    ASSERT_EQ(Root()->GetNextChild(&running), StatusOk);
    if (running != nullptr) ++rest;
  }
  EXPECT_EQ(rest, 4);
  EXPECT_EQ(ToUtf8(foreign->GetName()), "inner");
  EXPECT_EQ(folder->ReleaseChild(&foreign), StatusOk);
}

TEST_F(ChildEnumeration, AFileHasNoChildren) {
  EntryPtr file = FindChild(Root(), "one");
  ASSERT_TRUE(file);
  // Starts non-null, so the null checked below must have been written by the call, even though it
  // fails.
  IVexaFileSystemEntry* child = Root();
  EXPECT_EQ(file->GetFirstChild(&child), StatusNotFolder);
  EXPECT_EQ(child, nullptr);
}

TEST_F(ChildEnumeration, AFolderThatVanishedAfterListingHasNoChildren) {
  EntryPtr folder = FindChild(Root(), "folder");
  ASSERT_TRUE(folder);
  std::filesystem::remove_all(m_dir.Native(FromUtf8("folder")));
  IVexaFileSystemEntry* child = Root();
  // A folder that is gone from disk counts as empty: the call succeeds with a null child, where a
  // file would answer StatusNotFolder.
  EXPECT_EQ(folder->GetFirstChild(&child), StatusOk);
  EXPECT_EQ(child, nullptr);
  EXPECT_EQ(folder->IsFolder(), 1);  // the cached record
}

TEST_F(ChildEnumeration, EntriesRemovedDuringAListingAreNotHandedOutAfterwards) {
  IVexaFileSystemEntry* child = nullptr;
  ASSERT_EQ(Root()->GetFirstChild(&child), StatusOk);
  ASSERT_NE(child, nullptr);
  std::vector<std::string> names{ToUtf8(child->GetName())};
  // The listing order is not fixed, so the files to remove depend on which child came first: that
  // one is kept. If "one" came first, "two" and "three" go; if "folder" came first, all three
  // files go.
  for (const char* name : {"one", "two", "three"})
    if (names[0] != name) std::filesystem::remove(m_dir.Native(FromUtf8(name)));
  // Whatever the system's search still reports, each child handed out answers from its
  // record and the listing ends normally.
  while (child != nullptr) {
    EXPECT_FALSE(ToUtf8(child->GetName()).empty());
    ASSERT_EQ(Root()->GetNextChild(&child), StatusOk);
  }
  std::vector<std::string> after = ListNames(Root());
  std::vector<std::string> expected{"folder"};
  // The folder itself is never removed. If "one" came first, the new listing must give "folder"
  // and "one"; if "folder" came first, it must give "folder" alone.
  if (names[0] != "folder") expected.push_back(names[0]);
  std::sort(after.begin(), after.end());
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(after, expected);
}

}  // namespace
}  // namespace vexa::test
