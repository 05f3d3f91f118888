// A generated tree mounted as a volume and walked completely as a host walks it: every name,
// folder flag, size, time and byte must be what the disk holds.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>
#include "hdd/CHDDFileSystemVolume.h"
#if !defined(_WIN32)
#include "platform/posix/FileSystemProfile.h"
#endif
#include "tests/support/HostView.h"
#include "tests/support/TestSupport.h"

namespace vexa::test {
namespace {

std::string PatternBytes(size_t size, unsigned seed) {
  std::string bytes(size, '\0');
  uint32_t state = seed * 2654435761u + 1;
  for (char& c : bytes) {
    state = state * 1103515245u + 12345u;
    c = static_cast<char>(state >> 24);
  }
  return bytes;
}

// Files of sizes around the read chunk, empty files and folders, a hidden name, names beyond
// ASCII, three levels; every file's modification time set to a second of its own (folders
// keep theirs: not every system lets a program set a folder's times).
void MakeTree(const TempDir& dir) {
  struct FileSpec {
    const char* path;
    size_t size;
  };
  const FileSpec files[] = {
      {"a.txt", 10},          {"empty.bin", 0},          {".hidden", 3},
      {"Sub/b.TXT", 4096},    {"Sub/c.dat", 4097},       {"Sub/deep/big.bin", 300000},
      {"Sub/deep/one", 1},    {"\xC3\xBCnic\xC3\xB8" "de-\xE5\x90\x8D.txt", 77},
  };
  dir.MakeDir(FromUtf8("Sub/deep"));
  dir.MakeDir(FromUtf8("EmptyFolder"));
  unsigned seed = 1;
  for (const FileSpec& file : files) {
    dir.WriteFile(FromUtf8(file.path), PatternBytes(file.size, seed));
    SetModificationTime(dir.Native(FromUtf8(file.path)), 1500000000 + 86400 * seed);
    ++seed;
  }
}

class HarddiskTreeWalk : public ::testing::Test {
 protected:
  void SetUp() override {
    MakeTree(m_dir);
    m_volume.reset(new CHDDFileSystemVolume(m_dir.Path().c_str()));
    ASSERT_NE(m_volume->GetRootEntry(), nullptr);
  }
  IVexaFileSystemEntry* Root() { return m_volume->GetRootEntry(); }

  TempDir m_dir;
  VolumePtr m_volume;
};

TEST_F(HarddiskTreeWalk, EveryEntryMatchesTheDisk) {
  const TreeFacts disk = ReadDisk(m_dir.Native());
  ASSERT_EQ(disk.size(), 11u);
  const TreeFacts host = WalkAsHost(Root());
  ASSERT_EQ(host.size(), disk.size());
  for (const auto& item : disk) {
    const auto found = host.find(item.first);
    ASSERT_NE(found, host.end()) << item.first;
    EXPECT_EQ(found->second.folder, item.second.folder) << item.first;
    EXPECT_EQ(found->second.size, item.second.size) << item.first;
    if (item.second.folder)  // the disk's time read through another clock: within a second
      EXPECT_LE(std::abs(found->second.modificationTime - item.second.modificationTime), 1)
          << item.first;
    else
      EXPECT_EQ(found->second.modificationTime, item.second.modificationTime) << item.first;
    EXPECT_TRUE(found->second.content == item.second.content) << item.first;
  }
}

TEST_F(HarddiskTreeWalk, TheSecondWalkSeesTheSameTreeAndCurrentChanges) {
  const TreeFacts first = WalkAsHost(Root());
  EXPECT_EQ(WalkAsHost(Root()), first);
  // Listings are never cached: a file added later shows up in the next listing.
  m_dir.WriteFile(FromUtf8("Sub/added"), "xyz");
  const TreeFacts second = WalkAsHost(Root());
  ASSERT_EQ(second.count("Sub/added"), 1u);
  EXPECT_EQ(second.at("Sub/added").content, "xyz");
  EXPECT_EQ(second.size(), first.size() + 1);
}

TEST_F(HarddiskTreeWalk, AccessAndCreationTimesAreNearTheirMaking) {
  // A file of its own: setting a modification time may set the access time too.
  const int64_t now = NowSeconds();
#if !defined(_WIN32)
  // A file system that keeps access times by the day (FAT) shows the day's beginning.
  const int64_t accessStep = vexa::posix::CurrentFileSystemProfile().stamps == vexa::posix::StampKeeping::FatLocal ? 86400 : 0;
#else
  const int64_t accessStep = 0;
#endif
  m_dir.WriteFile(FromUtf8("fresh.txt"), "new");
  EntryPtr file = FindChild(Root(), "fresh.txt");
  ASSERT_TRUE(file);
  FSDateTime accessed = {}, created = {};
  ASSERT_EQ(file->GetAccessTime(&accessed), StatusOk);
  ASSERT_EQ(file->GetCreationTime(&created), StatusOk);
  for (const FSDateTime* record : {&accessed, &created}) {
    EXPECT_EQ(record->reserved, 0);
    EXPECT_EQ(record->standardUtcOffset, 0);
    EXPECT_EQ(record->daylightSaving, 0);
    EXPECT_LE(std::abs(SecondsOfUtcRecord(*record) - now), 120 + (record == &accessed ? accessStep : 0));
  }
}

TEST_F(HarddiskTreeWalk, ReleasingAChildEndsOnlyItsListing) {
  IVexaFileSystemEntry* first = nullptr;
  IVexaFileSystemEntry* second = nullptr;
  ASSERT_EQ(Root()->GetFirstChild(&first), StatusOk);
  ASSERT_EQ(Root()->GetFirstChild(&second), StatusOk);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_NE(first, second);
  // Two listings of one folder run on their own: the second starts where the first did.
  const std::string firstName = ToUtf8(first->GetName());
  ASSERT_EQ(Root()->GetNextChild(&first), StatusOk);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(ToUtf8(second->GetName()), firstName);

  ASSERT_EQ(Root()->ReleaseChild(&first), StatusOk);
  EXPECT_EQ(first, nullptr);
  // The other listing goes on to the end and hands out every child once.
  std::vector<std::string> names{ToUtf8(second->GetName())};
  while (second != nullptr) {
    ASSERT_EQ(Root()->GetNextChild(&second), StatusOk);
    if (second != nullptr) names.push_back(ToUtf8(second->GetName()));
  }
  std::vector<std::string> expected = {"a.txt", "empty.bin", ".hidden", "Sub", "EmptyFolder",
                                       "\xC3\xBCnic\xC3\xB8" "de-\xE5\x90\x8D.txt"};
  std::sort(names.begin(), names.end());
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(names, expected);
}

TEST_F(HarddiskTreeWalk, ListingsAdvancedInTurnEachHandOutEveryChildOnce) {
  // Children come and go in every listing at once, so their places among the held ones change
  // with each step; every listing must still find its own child and go on from it.
  constexpr size_t kListings = 5;
  IVexaFileSystemEntry* children[kListings] = {};
  std::vector<std::string> names[kListings];
  for (size_t i = 0; i < kListings; ++i) {
    ASSERT_EQ(Root()->GetFirstChild(&children[i]), StatusOk);
    ASSERT_NE(children[i], nullptr);
    names[i].push_back(ToUtf8(children[i]->GetName()));
  }
  for (bool running = true; running;) {
    running = false;
    // Backwards, so that the order of the steps differs from the order of the starts.
    for (size_t i = kListings; i-- > 0;) {
      if (children[i] == nullptr) continue;
      ASSERT_EQ(Root()->GetNextChild(&children[i]), StatusOk);
      if (children[i] != nullptr) names[i].push_back(ToUtf8(children[i]->GetName()));
      running = running || children[i] != nullptr;
    }
  }
  std::vector<std::string> expected = {"a.txt", "empty.bin", ".hidden", "Sub", "EmptyFolder",
                                       "\xC3\xBCnic\xC3\xB8" "de-\xE5\x90\x8D.txt"};
  std::sort(expected.begin(), expected.end());
  for (std::vector<std::string>& listed : names) {
    std::sort(listed.begin(), listed.end());
    EXPECT_EQ(listed, expected);
  }
}

TEST_F(HarddiskTreeWalk, AnEmptyFolderHandsOutNothing) {
  EntryPtr empty = FindChild(Root(), "EmptyFolder");
  ASSERT_TRUE(empty);
  IVexaFileSystemEntry* child = &*empty;  // any non-null value must be overwritten
  EXPECT_EQ(empty->GetFirstChild(&child), StatusOk);
  EXPECT_EQ(child, nullptr);
}

TEST_F(HarddiskTreeWalk, AFolderEntryDestroyedWithRunningListingsLeavesTheSourceAlone) {
  EntryPtr clone(Root()->Clone());
  IVexaFileSystemEntry* sourceChild = nullptr;
  ASSERT_EQ(Root()->GetFirstChild(&sourceChild), StatusOk);
  IVexaFileSystemEntry* a = nullptr;
  IVexaFileSystemEntry* b = nullptr;
  ASSERT_EQ(clone->GetFirstChild(&a), StatusOk);
  ASSERT_EQ(clone->GetFirstChild(&b), StatusOk);
  ASSERT_EQ(clone->GetNextChild(&b), StatusOk);
  // The clone has none of the source's children, and the source none of the clone's.
  IVexaFileSystemEntry* probe = sourceChild;
  EXPECT_EQ(clone->ReleaseChild(&probe), StatusInvalidArgument);
  EXPECT_EQ(probe, sourceChild);
  probe = a;
  EXPECT_EQ(Root()->GetNextChild(&probe), StatusInvalidArgument);
  EXPECT_EQ(probe, a);
  clone.reset();  // ends both of the clone's listings
  EXPECT_FALSE(ToUtf8(sourceChild->GetName()).empty());
  ASSERT_EQ(Root()->GetNextChild(&sourceChild), StatusOk);
  ASSERT_NE(sourceChild, nullptr);
  EXPECT_EQ(Root()->ReleaseChild(&sourceChild), StatusOk);
}

TEST(HarddiskLargeFolder, ThousandsOfEntriesAreListedOnceEach) {
  TempDir dir;
  const int kCount = 3000;
  std::vector<std::string> expected;
  for (int i = 0; i < kCount; ++i) {
    const std::string name = "entry-" + std::to_string(i) + (i % 7 == 0 ? "" : ".f");
    if (i % 7 == 0)
      dir.MakeDir(FromUtf8(name));
    else
      dir.WriteFile(FromUtf8(name), std::string(static_cast<size_t>(i % 13), 'x'));
    expected.push_back(name);
  }
  CHDDFileSystemVolume* volume = new CHDDFileSystemVolume(dir.Path().c_str());
  VolumePtr owner(volume);
  ASSERT_NE(volume->GetRootEntry(), nullptr);
  IVexaFileSystemEntry* root = volume->GetRootEntry();
  std::vector<std::string> names;
  IVexaFileSystemEntry* child = nullptr;
  ASSERT_EQ(root->GetFirstChild(&child), StatusOk);
  while (child != nullptr) {
    const std::string name = ToUtf8(child->GetName());
    const int index = std::stoi(name.substr(6));
    EXPECT_EQ(child->IsFolder(), index % 7 == 0 ? 1 : 0) << name;
    EXPECT_EQ(child->GetSize(), index % 7 == 0 ? UINT64_MAX : static_cast<uint64_t>(index % 13))
        << name;
    names.push_back(name);
    ASSERT_EQ(root->GetNextChild(&child), StatusOk);
  }
  std::sort(names.begin(), names.end());
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(names, expected);
}

}  // namespace
}  // namespace vexa::test
