// A host with several threads: each thread uses objects of its own (its own driver, or a
// clone of one first-level folder of a shared driver) on the same tree, at the same time,
// and must see exactly what a single-threaded walk sees: names, kinds, sizes, every field
// of the modification and creation stamps, and the bytes of every file. The stamps lie on
// both sides of the daylight-saving switches, in a zone that has them.
#include <gtest/gtest.h>

#include <thread>
#include <vector>
#include "tests/hardening/HostWalk.h"
#include "tests/hardening/MountedFolder.h"
#include "tests/hardening/WalkComparison.h"
#include "tests/support/HostView.h"
#include "tools/vexafs/host/OwnedObjects.h"

namespace vexa::test {
namespace {

using vexafs::host::OwnedEntry;

constexpr int kThreads = 8;
constexpr int kSubfolders = 3;
constexpr int kFilesPerSubfolder = 50;
constexpr int64_t kStartOf2024 = 1704067200;  // 2024-01-01 00:00:00 UTC
constexpr int64_t kYearSeconds = 366 * 86400;

// kThreads first-level folders, each with two files and kSubfolders folders of
// kFilesPerSubfolder files: 1,257 entries. Every file has its own content and length, and a
// modification time of its own spread over 2024 (odd seconds, any time of day).
void MakeTree(const TempDir& temp) {
  const int files = kThreads * (2 + kSubfolders * kFilesPerSubfolder);
  int n = 0;
  auto file = [&](const WString& path) {
    const std::string content = "file " + std::to_string(n) + std::string(static_cast<size_t>(n % 97), 'x');
    temp.WriteFile(path, content);
    SetModificationTime(temp.Native(path), kStartOf2024 + kYearSeconds / files * n + 7 * n % 3600);
    ++n;
  };
  for (int top = 0; top < kThreads; ++top) {
    const WString folder = W16("top") + FromUtf8(std::to_string(top));
    temp.MakeDir(folder);
    file(folder + W16("\\first.txt"));
    file(folder + W16("\\second.bin"));
    for (int sub = 0; sub < kSubfolders; ++sub) {
      const WString subfolder = folder + W16("\\sub") + FromUtf8(std::to_string(sub));
      temp.MakeDir(subfolder);
      for (int f = 0; f < kFilesPerSubfolder; ++f) file(subfolder + W16("\\f") + FromUtf8(std::to_string(f)));
    }
  }
}

// Empty when both walks saw the same, without failures or violations; else what differs.
std::string CompareWalks(const WalkRecord& seen, const WalkRecord& expected) {
  if (!seen.violations.empty()) return "violations: " + Joined(seen.violations);
  if (!seen.failures.empty()) return "failures: " + Joined(seen.failures);
  for (size_t i = 0; i < seen.events.size() && i < expected.events.size(); ++i)
    if (seen.events[i] != expected.events[i]) return "saw [" + seen.events[i] + "] for [" + expected.events[i] + "]";
  if (seen.events.size() != expected.events.size()) return "event counts differ";
  if (seen.files != expected.files) return "file contents differ";
  return std::string();
}

// Runs walk(i) on kThreads threads at once (all released together) and returns the records.
template <class Walk>
std::vector<WalkRecord> WalkOnThreads(Walk walk) {
  std::vector<WalkRecord> records(kThreads);
  std::vector<std::thread> threads;
  for (int i = 0; i < kThreads; ++i) threads.emplace_back([&, i] { records[i] = walk(i); });
  for (std::thread& thread : threads) thread.join();
  return records;
}

class ZoneBerlinConcurrentHosts : public ::testing::Test {
 protected:
  void SetUp() override {
    MakeTree(m_temp);
    // A first walk reads every file once, so that the access stamps that reading moves are
    // settled before the walks that are compared.
    MountedFolder warmUp;
    ASSERT_EQ(warmUp.Mount(m_temp.Path()), StatusOk);
    WalkTree(warmUp.root());
  }

  TempDir m_temp;
};

TEST_F(ZoneBerlinConcurrentHosts, EachThreadWithItsOwnDriverSeesTheSingleThreadedWalk) {
  MountedFolder single;
  ASSERT_EQ(single.Mount(m_temp.Path()), StatusOk);
  const WalkRecord expected = WalkTree(single.root());
  ASSERT_EQ(expected.files.size(), static_cast<size_t>(kThreads * (2 + kSubfolders * kFilesPerSubfolder)));
  ASSERT_TRUE(expected.violations.empty() && expected.failures.empty())
      << Joined(expected.violations) << Joined(expected.failures);

  const std::vector<WalkRecord> seen = WalkOnThreads([&](int) {
    MountedFolder mounted;
    if (mounted.Mount(m_temp.Path()) == StatusOk) return WalkTree(mounted.root());
    WalkRecord failed;
    failed.violations.push_back("SetFolder failed");
    return failed;
  });
  for (int i = 0; i < kThreads; ++i) EXPECT_EQ(CompareWalks(seen[i], expected), "") << "thread " << i;
}

TEST_F(ZoneBerlinConcurrentHosts, ClonesOfFirstLevelFoldersWalkedEachOnItsOwnThread) {
  MountedFolder mounted;
  ASSERT_EQ(mounted.Mount(m_temp.Path()), StatusOk);
  // The clones are made on this thread; from then on each belongs to one thread.
  std::vector<OwnedEntry> clones;
  IVexaFileSystemEntry* child = nullptr;
  for (FSStatus status = mounted.root()->GetFirstChild(&child); status == StatusOk && child != nullptr;
       status = mounted.root()->GetNextChild(&child))
    clones.emplace_back(child->Clone());
  ASSERT_EQ(clones.size(), static_cast<size_t>(kThreads));

  std::vector<WalkRecord> expected;
  for (const OwnedEntry& clone : clones) expected.push_back(WalkTree(clone.get()));
  const std::vector<WalkRecord> seen = WalkOnThreads([&](int i) { return WalkTree(clones[i].get()); });
  for (int i = 0; i < kThreads; ++i) {
    EXPECT_EQ(expected[i].files.size(), static_cast<size_t>(2 + kSubfolders * kFilesPerSubfolder));
    EXPECT_EQ(CompareWalks(seen[i], expected[i]), "") << ToUtf8(clones[i]->GetName());
  }
}

}  // namespace
}  // namespace vexa::test
