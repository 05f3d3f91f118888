// Host walks on every file-system profile of the native layer: each shows the whole tree as
// the disk holds it, cuts a link back up the tree and nothing else, lists every level of a
// deep tree under the common limit of open files, and leaves the reason of a folder it could
// not list or finish as the last error. (Native build only: the profiles are the native
// layer's; under Wine a test host patches the DLL's imports to answer as each.)
#if !defined(_WIN32)
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <set>
#include <filesystem>
#include <string>
#include <vector>
#include "platform/posix/FaultInjection.h"
#include "platform/posix/FileSystemProfile.h"
#include "tests/hardening/DiskTree.h"
#include "tests/hardening/HostWalk.h"
#include "tests/hardening/MountedFolder.h"
#include "tests/hardening/WalkComparison.h"
#include "tests/support/HostView.h"

namespace vexa::test {
namespace {

using vexa::posix::CurrentFileSystemProfile;
using vexa::posix::SelectFileSystemProfile;

// Lowers the soft limit of open descriptors for its scope.
class OpenFileLimit {
 public:
  explicit OpenFileLimit(rlim_t limit) {
    getrlimit(RLIMIT_NOFILE, &m_before);
    rlimit lowered = m_before;
    lowered.rlim_cur = limit;
    m_set = setrlimit(RLIMIT_NOFILE, &lowered) == 0;
  }
  ~OpenFileLimit() { setrlimit(RLIMIT_NOFILE, &m_before); }
  bool Set() const { return m_set; }

 private:
  rlimit m_before{};
  bool m_set = false;
};

// Holds every descriptor the process may still open, so that the next open fails for want
// of descriptors.
class AllDescriptorsTaken {
 public:
  AllDescriptorsTaken() {
    for (int fd; (fd = open("/dev/null", O_RDONLY | O_CLOEXEC)) >= 0;) m_held.push_back(fd);
  }
  ~AllDescriptorsTaken() {
    for (int fd : m_held) close(fd);
  }

 private:
  std::vector<int> m_held;
};

class FileSystemProfileWalk : public ::testing::TestWithParam<std::string> {
 protected:
  void SetUp() override { ASSERT_TRUE(SelectFileSystemProfile(GetParam())); }
  void TearDown() override {
    vexa::posix::ClearFaults();
    SelectFileSystemProfile(m_before);
  }

  // The walk of the folder relative, mounted afresh, under the profile.
  WalkRecord Walk(const WString& relative) {
    MountedFolder mounted;
    EXPECT_EQ(mounted.Mount(m_temp.Join(relative)), StatusOk);
    return mounted.root() != nullptr ? WalkTree(mounted.root()) : WalkRecord();
  }

  // 21 folders and 55 files, three levels; beside them a link back to the root and one to
  // the parent (loops: shown as empty folders), and one to a sibling (no loop: walked).
  DiskTree MakeTree() {
    int files = 0;
    for (int top = 0; top < 4; ++top) {
      const WString folder = W16("tree\\top") + FromUtf8(std::to_string(top));
      m_temp.MakeDir(folder);
      for (int sub = 0; sub < 4; ++sub) {
        const WString inner = folder + W16("\\sub") + FromUtf8(std::to_string(sub));
        m_temp.MakeDir(inner);
        for (int f = 0; f < 3; ++f, ++files)
          m_temp.WriteFile(inner + W16("\\f") + FromUtf8(std::to_string(f)), "file " + std::to_string(files));
      }
      m_temp.WriteFile(folder + W16("\\note.txt"), std::string(static_cast<size_t>(top) * 1000, 'n'));
      ++files;
    }
    while (files < 55) m_temp.WriteFile(W16("tree\\r") + FromUtf8(std::to_string(files)), std::to_string(files++));
    const std::filesystem::path root = m_temp.Native(W16("tree"));
    std::filesystem::create_directory_symlink("../..", root / "top0/sub0/toRoot");
    std::filesystem::create_directory_symlink("..", root / "top1/sub1/toParent");
    std::filesystem::create_directory_symlink("../top3", root / "top2/toSibling");
    DiskTree disk = ReadDiskTree(root);  // links are listed, not followed
    for (const auto& file : ReadDiskTree(root / "top3").files) disk.files["top2/toSibling/" + file.first] = file.second;
    for (const std::string& folder : ReadDiskTree(root / "top3").folders)
      if (!folder.empty()) disk.folders.push_back("top2/toSibling/" + folder);
    std::sort(disk.folders.begin(), disk.folders.end());
    return disk;
  }

  TempDir m_temp;
  const std::string m_before = CurrentFileSystemProfile().name;
};

TEST_P(FileSystemProfileWalk, TheWholeTreeWithOnlyTheLinksBackUpCut) {
  const DiskTree disk = MakeTree();
  ASSERT_EQ(disk.files.size(), 55u + 13u);  // and the sibling's files once more through the link
  const WalkRecord walk = Walk(W16("tree"));
  EXPECT_EQ(CompareWalkWithDisk(walk, disk), "");
  // Where the profile keeps the disk's stamps, the host sees what it sees on the disk as it
  // is: the same entries, records and order.
  if (CurrentFileSystemProfile().stamps == vexa::posix::StampKeeping::Exact) {
    ASSERT_TRUE(SelectFileSystemProfile("native"));
    const WalkRecord native = Walk(W16("tree"));
    EXPECT_EQ(walk.events, native.events);
  }
}

// A host that keeps a listing running on every level as it goes down, more levels deep than
// the process may open files (1,500 under the common 1,024, in small: 400 under 256).
TEST_P(FileSystemProfileWalk, EveryLevelOfADeepTreeUnderTheOpenFileLimit) {
  WString path = W16("deep");
  m_temp.MakeDir(path);
  for (int level = 0; level < 400; ++level) {
    m_temp.WriteFile(path + W16("\\f"), "level " + std::to_string(level));
    path += W16("\\d");
    m_temp.MakeDir(path);
  }
  const DiskTree disk = ReadDiskTree(m_temp.Native(W16("deep")));
  ASSERT_EQ(disk.folders.size(), 401u);
  WalkRecord walk;
  {
    const OpenFileLimit limit(256);
    ASSERT_TRUE(limit.Set());
    walk = Walk(W16("deep"));
  }
  EXPECT_EQ(CompareWalkWithDisk(walk, disk), "");
}

// Where no child comes, the last error says why: the end of the folder, a loop, or the
// system's reason for a folder it could not list.
TEST_P(FileSystemProfileWalk, AFolderWithoutChildrenTellsWhy) {
  m_temp.MakeDir(W16("root\\empty"));
  m_temp.MakeDir(W16("root\\full"));
  m_temp.WriteFile(W16("root\\full\\f"), "f");
  std::filesystem::create_directory_symlink(".", m_temp.Native(W16("root\\loop")));
  MountedFolder mounted;
  ASSERT_EQ(mounted.Mount(m_temp.Join(W16("root"))), StatusOk);
  const EntryPtr empty = FindChild(mounted.root(), "empty");
  const EntryPtr full = FindChild(mounted.root(), "full");
  const EntryPtr loop = FindChild(mounted.root(), "loop");
  ASSERT_TRUE(empty && full && loop);
  const auto noChild = [](IVexaFileSystemEntry* folder) {
    IVexaFileSystemEntry* child = nullptr;
    const FSStatus status = folder->GetFirstChild(&child);
    const DWORD reason = GetLastError();
    EXPECT_EQ(status, StatusOk);
    EXPECT_EQ(child, nullptr);
    if (child != nullptr) folder->ReleaseChild(&child);
    return reason;
  };
  EXPECT_EQ(noChild(empty.get()), static_cast<DWORD>(ERROR_NO_MORE_FILES));
  EXPECT_EQ(noChild(loop.get()), static_cast<DWORD>(ERROR_CANT_RESOLVE_FILENAME));
  DWORD starved;
  {
    const AllDescriptorsTaken taken;
    starved = noChild(full.get());
  }
  EXPECT_EQ(starved, static_cast<DWORD>(ERROR_TOO_MANY_OPEN_FILES));
  EXPECT_EQ(ListNames(full.get()), std::vector<std::string>{"f"});  // and once there are, it lists
}

// A step that fails in the middle of a listing: taken up again by a new search, so the host
// sees the whole folder; a failure that persists ends the listing with its error, not the end's.
TEST_P(FileSystemProfileWalk, AListingThatFailsMidwayIsTakenUpOnceThenTellsTheError) {
  const int kFiles = 400;  // more than one read-ahead holds: names of 120 characters
  m_temp.MakeDir(W16("wide"));
  for (int i = 0; i < kFiles; ++i)
    std::ofstream(m_temp.Native(W16("wide\\") + FromUtf8(std::string(116, 'n') + std::to_string(1000 + i))));
  MountedFolder mounted;
  ASSERT_EQ(mounted.Mount(m_temp.Join(W16("wide"))), StatusOk);
  const struct {
    unsigned failures;  // successive listing steps that fail
    bool whole;
  } cases[] = {{1, true}, {2, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.failures);
    IVexaFileSystemEntry* child = nullptr;
    ASSERT_EQ(mounted.root()->GetFirstChild(&child), StatusOk);
    vexa::posix::InjectFault(vexa::posix::FaultPoint::DirectoryStep, 1, ERROR_READ_FAULT, c.failures);
    std::set<std::string> names;
    while (child != nullptr) {
      EXPECT_TRUE(names.insert(ToUtf8(child->GetName())).second) << "handed out twice: " << ToUtf8(child->GetName());
      ASSERT_EQ(mounted.root()->GetNextChild(&child), StatusOk);
    }
    const DWORD reason = GetLastError();
    vexa::posix::ClearFaults();
    if (c.whole) {
      EXPECT_EQ(names.size(), static_cast<size_t>(kFiles));
      EXPECT_EQ(reason, static_cast<DWORD>(ERROR_NO_MORE_FILES));
    } else {
      EXPECT_GT(names.size(), 1u);
      EXPECT_LT(names.size(), static_cast<size_t>(kFiles));
      EXPECT_EQ(reason, static_cast<DWORD>(ERROR_READ_FAULT));
    }
  }
}

// Each ctest run of this binary under VEXA_FS_PROFILE has the profile it names in force.
TEST(FileSystemProfileOfTheProcess, IsTheOneTheEnvironmentNames) {
  const char* named = std::getenv("VEXA_FS_PROFILE");
  EXPECT_EQ(std::string(CurrentFileSystemProfile().name), named != nullptr && named[0] != 0 ? named : "native");
}

INSTANTIATE_TEST_SUITE_P(Profiles, FileSystemProfileWalk, ::testing::ValuesIn(vexa::posix::FileSystemProfileNames()),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                           std::string name = info.param;
                           for (char& c : name)
                             if (c == '-') c = '_';
                           return name;
                         });

}  // namespace
}  // namespace vexa::test
#endif
