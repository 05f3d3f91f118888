// The hostile tree (made natively by make_hostile_tree.sh, read by both builds) as a host
// sees it: every entry is listed once and opens to its own bytes or is refused at once, folder
// links back to an ancestor end the tree, links that lead nowhere are not shown, and a mount
// in any form serves the folder it names.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <set>
#include <string>
#include <vector>
#include "hdd/CHDDFileSystemVolume.h"
#include "platform/Win32.h"
#include "tests/support/HostView.h"
#include "tests/support/TestSupport.h"

namespace vexa::test {
namespace {

#if defined(_WIN32)
constexpr bool kWindowsBuild = true;
#else
constexpr bool kWindowsBuild = false;
#endif

// The folder the fixture was made in, as the code under test is given it (set by ctest).
WString HostileFolder() {
  const char* folder = std::getenv("VEXA_HOSTILE_TREE");
  return folder != nullptr ? FromUtf8(folder) : WString();
}

// A Win32 path below the hostile folder; '/' in relative stands for a separator.
WString Under(const std::string& relative) {
  WString path = HostileFolder() + W16("\\") + FromUtf8(relative);
  for (wchar16& c : path)
    if (c == '/') c = '\\';
  return path;
}

// What the host learns of one child in one complete listing.
struct Listed {
  std::string name;
  bool folder = false;
  uint64_t size = 0;
  FSStatus open = StatusOk;  // files only
  std::string content;       // files that opened
};

std::vector<Listed> ListWithContents(IVexaFileSystemEntry* folder) {
  std::vector<Listed> listed;
  IVexaFileSystemEntry* child = nullptr;
  EXPECT_EQ(folder->GetFirstChild(&child), StatusOk);
  while (child != nullptr) {
    Listed entry;
    entry.name = ToUtf8(child->GetName());
    entry.folder = child->IsFolder() != 0;
    if (!entry.folder) {
      entry.size = child->GetSize();
      IVexaFileSystemFileHandle* raw = nullptr;
      entry.open = child->OpenFile(&raw);
      if (entry.open == StatusOk) {
        HandlePtr handle(raw);
        entry.content = ReadAll(handle.get(), 7);
      } else {
        EXPECT_EQ(raw, nullptr) << entry.name;
      }
    }
    listed.push_back(entry);
    EXPECT_EQ(folder->GetNextChild(&child), StatusOk) << entry.name;
  }
  return listed;
}

// The entry at the '/'-separated names below from, cloned (the host owns it).
EntryPtr Reach(IVexaFileSystemEntry* from, const std::string& names) {
  EntryPtr current(from->Clone());
  size_t start = 0;
  while (current && start < names.size()) {
    size_t end = names.find('/', start);
    if (end == std::string::npos) end = names.size();
    current = FindChild(current.get(), names.substr(start, end - start));
    start = end + 1;
  }
  return current;
}

// A listing a host can never finish would show up here as a count beyond the bound.
size_t CountEntriesBelow(IVexaFileSystemEntry* folder, size_t bound) {
  size_t count = 0;
  IVexaFileSystemEntry* child = nullptr;
  EXPECT_EQ(folder->GetFirstChild(&child), StatusOk);
  while (child != nullptr && count < bound) {
    ++count;
    if (child->IsFolder() != 0) count += CountEntriesBelow(child, bound - count);
    EXPECT_EQ(folder->GetNextChild(&child), StatusOk);
  }
  if (child != nullptr) EXPECT_EQ(folder->ReleaseChild(&child), StatusOk);
  return count;
}

// The working directory for the life of the object.
class WorkingFolder {
 public:
  explicit WorkingFolder(const WString& folder) {
    WCHAR saved[MAX_PATH + 1] = {};
    GetCurrentDirectoryW(MAX_PATH, saved);
    m_saved = saved;
    EXPECT_TRUE(SetCurrentDirectoryW(folder.c_str())) << ToUtf8(folder);
  }
  ~WorkingFolder() { SetCurrentDirectoryW(m_saved.c_str()); }

 private:
  WString m_saved;
};

class HostileTree : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(HostileFolder().empty()) << "VEXA_HOSTILE_TREE names the fixture (set by ctest)";
    m_volume = std::make_unique<CHDDFileSystemVolume>(Under("tree").c_str());
    m_root = m_volume->GetRootEntry();
    ASSERT_NE(m_root, nullptr);
  }

  EntryPtr At(const std::string& names) {
    EntryPtr entry = Reach(m_root, names);
    EXPECT_TRUE(entry) << names;
    return entry;
  }

  std::unique_ptr<CHDDFileSystemVolume> m_volume;
  IVexaFileSystemEntry* m_root = nullptr;
};

TEST_F(HostileTree, EveryNameIsListedOnceAndOpensToItsOwnBytes) {
  EntryPtr names = At("names");
  ASSERT_TRUE(names);
  const std::vector<Listed> listed = ListWithContents(names.get());
  std::set<std::string> seenNames, seenContents;
  for (const Listed& entry : listed) {
    EXPECT_TRUE(seenNames.insert(entry.name).second) << "listed twice: " << entry.name;
    EXPECT_FALSE(entry.folder) << entry.name;
    if (entry.open != StatusOk) {
      EXPECT_EQ(entry.open, StatusFailed) << entry.name;
      continue;
    }
    EXPECT_EQ(entry.size, entry.content.size()) << entry.name;
    EXPECT_EQ(entry.content.rfind("names ", 0), 0u) << entry.name << " read " << entry.content;
    EXPECT_TRUE(seenContents.insert(entry.content).second)
        << entry.name << " read the bytes of another entry: " << entry.content;
  }
  // Names the system's path rules would change or take for devices are listed as they are
  // and each reads its own file, in both builds.
  const struct {
    const char* name;
    const char* content;
  } own[] = {
      {"name", "names 1"},   {"name.", "names 2"},    {"name..", "names 3"}, {"b", "names 4"},
      {"b ", "names 5"},     {"b. .", "names 6"},     {"...", "names 7"},    {"nul", "names 8"},
      {"con.txt", "names 9"}, {"aux", "names 10"},    {"com1", "names 11"},  {"lpt1.log", "names 12"},
  };
  for (const auto& expected : own) {
    bool found = false;
    for (const Listed& entry : listed) {
      if (entry.name != expected.name) continue;
      found = true;
      EXPECT_EQ(entry.open, StatusOk) << expected.name;
      EXPECT_EQ(entry.content, expected.content) << expected.name;
    }
    EXPECT_TRUE(found) << expected.name << " is not listed";
  }
  // Natively the layer's mapping carries every name, forbidden characters, bytes that are not
  // UTF-8 and the 255-byte name included: all 22 files are read. Under Wine the entries Wine
  // cannot reach are refused, never read as another.
  if (!kWindowsBuild) EXPECT_EQ(seenContents.size(), 22u);
  EXPECT_EQ(listed.size(), 22u);
}

TEST_F(HostileTree, NamesWithTrailingSpacesOrDotsAloneAreListedAsTheyAre) {
  EntryPtr alone = At("alone");
  ASSERT_TRUE(alone);
  std::set<std::pair<std::string, std::string>> seen;
  for (const Listed& entry : ListWithContents(alone.get())) seen.insert({entry.name, entry.content});
  EXPECT_EQ(seen, (std::set<std::pair<std::string, std::string>>{{"space ", "alone space"},
                                                                  {"dot.", "alone dot"}}));
}

TEST_F(HostileTree, FoldersNamedWithTrailingDotsSpacesOrDevicesListTheirOwnChildren) {
  const struct {
    const char* folder;
    const char* content;
  } cases[] = {{"dir", "dir"}, {"dir.", "dir dot"}, {"dir ", "dir space"}, {"con", "con"}};
  for (const auto& c : cases) {
    EntryPtr folder = At(std::string("folders/") + c.folder);
    ASSERT_TRUE(folder) << c.folder;
    const std::vector<Listed> listed = ListWithContents(folder.get());
    ASSERT_EQ(listed.size(), 1u) << c.folder;
    EXPECT_EQ(listed[0].name, "f") << c.folder;
    EXPECT_EQ(listed[0].content, c.content) << c.folder;
  }
}

TEST_F(HostileTree, FolderLinksBackToAnAncestorListAsEmptyFoldersAndOthersAreFollowed) {
  const struct {
    const char* path;
    std::vector<std::string> names;  // of the children
    const char* content;             // of the child f, when there is one
  } cases[] = {
      {"loops/here", {}, nullptr},         {"loops/again", {}, nullptr},
      {"loops/inner/up", {}, nullptr},     {"loops/inner/root", {}, nullptr},
      {"loops/sib", {"f"}, "sibling"},     {"loops/outside", {"f"}, "outside small"},
  };
  for (const auto& c : cases) {
    EntryPtr folder = At(c.path);
    ASSERT_TRUE(folder) << c.path;
    EXPECT_EQ(folder->IsFolder(), 1) << c.path;
    const std::vector<Listed> listed = ListWithContents(folder.get());
    std::vector<std::string> names;
    for (const Listed& entry : listed) names.push_back(entry.name);
    EXPECT_EQ(names, c.names) << c.path;
    if (c.content != nullptr && !listed.empty()) EXPECT_EQ(listed[0].content, c.content) << c.path;
  }
  // A clone keeps the rule, and so do the children of a clone.
  EntryPtr inner = At("loops/inner");
  ASSERT_TRUE(inner);
  EntryPtr innerClone(inner->Clone());
  EntryPtr up = FindChild(innerClone.get(), "up");
  ASSERT_TRUE(up);
  EntryPtr upClone(up->Clone());
  IVexaFileSystemEntry* child = reinterpret_cast<IVexaFileSystemEntry*>(1);
  EXPECT_EQ(upClone->GetFirstChild(&child), StatusOk);
  EXPECT_EQ(child, nullptr);
  // The whole tree ends: 30 entries in names/, alone/ and folders/, 12 in loops/ and sibling/,
  // 5 in special/, the deep chain and mnt/.
  EXPECT_LT(CountEntriesBelow(m_root, 1000), 1000u);
}

TEST_F(HostileTree, LinksThatLeadNowhereAreNotListed) {
  EntryPtr loops = At("loops");
  ASSERT_TRUE(loops);
  std::set<std::string> names;
  for (const std::string& name : ListNames(loops.get())) names.insert(name);
  EXPECT_EQ(names, (std::set<std::string>{"again", "here", "inner", "outside", "sib"}));
}

TEST_F(HostileTree, SpecialFilesAreFilesOfSizeZeroThatOpenFileRefusesAtOnce) {
  EntryPtr special = At("special");
  ASSERT_TRUE(special);
  std::set<std::string> names;
  for (const Listed& entry : ListWithContents(special.get())) {
    names.insert(entry.name);
    EXPECT_FALSE(entry.folder) << entry.name;
    if (entry.name == "plain") {
      EXPECT_EQ(entry.content, "special plain");
      continue;
    }
    EXPECT_EQ(entry.size, 0u) << entry.name;
    EXPECT_EQ(entry.open, StatusFailed) << entry.name;
  }
  EXPECT_TRUE(names.count("fifo") == 1 && names.count("sock") == 1 && names.count("plain") == 1);
  if (names.count("dev") == 0) std::cout << "no device node: mknod was refused to this user\n";
  EXPECT_LE(names.size(), 4u);
}

TEST_F(HostileTree, APathNearlyFourThousandCharactersLongIsReachedAndRead) {
  EntryPtr folder = At("deep");
  ASSERT_TRUE(folder);
  std::string content;
  size_t depth = 0;
  while (folder && content.empty() && depth < 100) {
    const std::vector<Listed> listed = ListWithContents(folder.get());
    ASSERT_EQ(listed.size(), 1u) << "at depth " << depth;
    if (listed[0].folder) {
      folder = FindChild(folder.get(), listed[0].name);
      ++depth;
    } else {
      EXPECT_EQ(listed[0].name, "bottom.txt");
      EXPECT_EQ(listed[0].open, StatusOk);
      content = listed[0].content;
    }
  }
  EXPECT_EQ(content, "bottom");
  // Folders of 99 characters: the bottom folder's path is 3,900 characters or more long.
  EXPECT_GE(Under("tree/deep").size() + depth * 100, 3900u);
}

// After a mount: the working directory moves away, and the root must still list the folder
// it names, every child reaching that child.
void ExpectServes(IVexaFileSystemEntry* root, const std::string& form) {
  WorkingFolder elsewhere(HostileFolder());
  const std::string name = ToUtf8(root->GetName());
  std::set<std::string> names;
  for (const std::string& child : ListNames(root)) names.insert(child);
  if (name == "d1") {
    EXPECT_EQ(names, (std::set<std::string>{"d2", "f"})) << form;
    EntryPtr d2 = Reach(root, "d2");
    ASSERT_TRUE(d2) << form;
    const std::vector<Listed> listed = ListWithContents(d2.get());
    ASSERT_EQ(listed.size(), 1u) << form;
    EXPECT_EQ(listed[0].content, "d2 file") << form;
  } else if (name == "mnt") {
    EXPECT_EQ(names, (std::set<std::string>{"d1", "long"})) << form;
  } else if (name.rfind("mmm", 0) == 0) {
    const std::vector<Listed> listed = ListWithContents(root);
    ASSERT_EQ(listed.size(), 1u) << form;
    EXPECT_EQ(listed[0].name, "leaf.txt") << form;
    EXPECT_EQ(listed[0].content, "long leaf") << form;
  } else {
    ADD_FAILURE() << form << " mounted " << name;
  }
}

TEST(HostileMounts, EveryFormMountsTheFolderItNamesOrIsRefused) {
  ASSERT_FALSE(HostileFolder().empty()) << "VEXA_HOSTILE_TREE names the fixture (set by ctest)";
  const struct {
    const char* form;
    std::set<std::string> mounts;  // the root names the form may give; none: refused
  } cases[] = {
      {"tree/mnt/d1/ ./", {"d1"}},
      // The system reads a last "..." as ".." in the absolute form of some paths.
      {"tree/mnt/d1/...//", {"d1", "mnt"}},
      {"tree/mnt/d1//", {"d1"}},
      {"tree//mnt/./d1/d2/..", {"d1"}},
      {"tree/mnt/d1.", {"d1"}},
      {"tree/mnt/d1   ", {"d1"}},
      {"tree/mnt/d1/d2/g", {}},
      {"tree/mnt/nothing", {}},
  };
  for (const auto& c : cases) {
    CHDDFileSystemVolume volume(Under(c.form).c_str());
    IVexaFileSystemEntry* root = volume.GetRootEntry();
    if (c.mounts.empty()) {
      EXPECT_EQ(root, nullptr) << c.form;
      continue;
    }
    ASSERT_NE(root, nullptr) << c.form;
    EXPECT_EQ(c.mounts.count(ToUtf8(root->GetName())), 1u) << c.form << ": " << ToUtf8(root->GetName());
    ExpectServes(root, c.form);
  }
}

TEST(HostileMounts, LongRelativeAndAbsoluteFormsServeTheirFolder) {
  ASSERT_FALSE(HostileFolder().empty()) << "VEXA_HOSTILE_TREE names the fixture (set by ctest)";
  std::string relative = "long";
  while (relative.size() < 1250) relative += "\\" + std::string(249, 'm');
  const WString forms[] = {FromUtf8(relative), Under("tree/mnt/" + relative)};
  for (const WString& form : forms) {
    std::unique_ptr<CHDDFileSystemVolume> volume;
    {
      WorkingFolder mnt(Under("tree/mnt"));
      volume = std::make_unique<CHDDFileSystemVolume>(form.c_str());
    }
    IVexaFileSystemEntry* root = volume->GetRootEntry();
    ASSERT_NE(root, nullptr) << form.size() << " characters";
    EXPECT_EQ(ToUtf8(root->GetName()), std::string(249, 'm'));
    ExpectServes(root, std::to_string(form.size()) + " characters");
  }
}

}  // namespace
}  // namespace vexa::test
