// A mounted tree walked and read once per single fault of the native layer: every call of
// every kind that a clean walk makes fails once in turn. Each operation must give its
// documented status, nothing may crash or leak, and the same objects must then walk the tree
// again exactly as the disk holds it. (Native build only: the hook is the native layer's.)
#if !defined(_WIN32)
#include <gtest/gtest.h>

#include <filesystem>
#include <iostream>
#include "platform/posix/FaultInjection.h"
#include "platform/posix/FileSystemProfile.h"
#include "platform/posix/TickHook.h"
#include "tests/hardening/DiskTree.h"
#include "tests/hardening/FaultExpectations.h"
#include "tests/hardening/HostWalk.h"
#include "tests/hardening/MountedFolder.h"
#include "tests/hardening/WalkComparison.h"

namespace vexa::test {
namespace {

using vexa::posix::FaultPoint;

size_t OpenDescriptors() {
  size_t count = 0;
  for (auto it = std::filesystem::directory_iterator("/proc/self/fd"); it != std::filesystem::directory_iterator(); ++it)
    ++count;
  return count;
}

class FaultSweep : public ::testing::Test {
 protected:
  void SetUp() override {
    m_temp.MakeDir(W16("tree\\sub\\deeper"));
    m_temp.MakeDir(W16("tree\\empty"));
    m_temp.WriteFile(W16("tree\\a.txt"), "alpha");
    m_temp.WriteFile(W16("tree\\big.bin"), Pattern(10000));
    m_temp.WriteFile(W16("tree\\zero"), "");
    m_temp.WriteFile(W16("tree\\sub\\c.txt"), Pattern(4097));
    m_temp.WriteFile(W16("tree\\sub\\deeper\\d.txt"), "delta");
    m_disk = ReadDiskTree(m_temp.Native(W16("tree")));
    vexa::posix::SetTickCountForTest(m_tick);
    ASSERT_EQ(m_mounted.Mount(m_temp.Join(W16("tree"))), StatusOk);
    m_options.beforeInformation = [this] { vexa::posix::SetTickCountForTest(m_tick += 5001); };
    m_options.readChunk = 4096;
  }
  void TearDown() override {
    vexa::posix::ClearFaults();
    vexa::posix::ReleaseTickCountForTest();
  }

  static std::string Pattern(size_t size) {
    std::string bytes(size, '\0');
    for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 131 + 7) % 251);
    return bytes;
  }

  TempDir m_temp;
  DiskTree m_disk;
  uint32_t m_tick = 1000000;
  MountedFolder m_mounted;
  WalkOptions m_options;
};

TEST_F(FaultSweep, CleanWalkShowsTheDiskAndUsesEveryKindOfCall) {
  vexa::posix::ResetCallCounts();
  const WalkRecord walk = WalkTree(m_mounted.root(), m_options);
  EXPECT_EQ(CompareWalkWithDisk(walk, m_disk), "");
  for (const FaultKind& kind : FaultKinds())
    EXPECT_GT(vexa::posix::CountedCalls(kind.point), 0u) << kind.name;
}

TEST_F(FaultSweep, EverySingleFaultGivesItsStatusAndTheObjectsRecover) {
  // The root keeps what it learnt of its own folder on the first walk (which folder it is),
  // so the walk that every faulted walk is compared with is a second one.
  WalkTree(m_mounted.root(), m_options);
  vexa::posix::ResetCallCounts();
  const WalkRecord clean = WalkTree(m_mounted.root(), m_options);
  ASSERT_EQ(CompareWalkWithDisk(clean, m_disk), "");
  // Each folder, the root too, is opened once to learn which folder it is and to be listed;
  // where the file system refuses that open, each but the root (known from the first walk)
  // is opened once more to be named. The host sees no failure when such an open fails, only
  // the folder listed by its search, or as empty.
  const unsigned folders = static_cast<unsigned>(m_disk.folders.size());
  const unsigned folderOpens = folders + (vexa::posix::CurrentFileSystemProfile().listOpenServed ? 0 : folders - 1);
  unsigned silentOpens = 0;
  std::vector<unsigned> calls;
  for (const FaultKind& kind : FaultKinds()) calls.push_back(vexa::posix::CountedCalls(kind.point));

  unsigned cases = 0;
  for (size_t k = 0; k < FaultKinds().size(); ++k) {
    const FaultKind& kind = FaultKinds()[k];
    for (unsigned nth = 1; nth <= calls[k]; ++nth) {
      for (DWORD error : kind.errors) {
        const std::string context = std::string(kind.name) + " call " + std::to_string(nth) + " error " + std::to_string(error);
        const size_t descriptors = OpenDescriptors();
        vexa::posix::ResetCallCounts();
        vexa::posix::InjectFault(kind.point, nth, error);
        const WalkRecord faulted = WalkTree(m_mounted.root(), m_options);
        const unsigned reached = vexa::posix::CountedCalls(kind.point);
        vexa::posix::ClearFaults();
        ++cases;

        EXPECT_GE(reached, nth) << context << ": the fault never fired";
        if (kind.point == FaultPoint::Open && faulted.failures.empty()) ++silentOpens;
        EXPECT_TRUE(faulted.violations.empty()) << context << ": " << Joined(faulted.violations);
        const std::string mismatch = ExplainFaultedWalk(kind, error, clean, faulted, {calls[k], reached});
        EXPECT_TRUE(mismatch.empty()) << context << ": " << mismatch;

        EXPECT_EQ(CompareWalkWithDisk(WalkTree(m_mounted.root(), m_options), m_disk), "") << context << ", walk after the fault";
        // A close that fails leaves its handle open in the layer (as the hook documents);
        // every other fault must leave no descriptor behind.
        EXPECT_LE(OpenDescriptors(), descriptors + (kind.point == FaultPoint::Close ? 1 : 0)) << context;
      }
    }
  }
  EXPECT_EQ(silentOpens, folderOpens * FaultKinds().front().errors.size()) << "opens whose failure the host does not see";
  std::cout << "fault injection: " << cases << " cases, one fault each; calls of a clean walk:";
  for (size_t k = 0; k < FaultKinds().size(); ++k) std::cout << " " << FaultKinds()[k].name << " " << calls[k];
  std::cout << std::endl;
}

// SetFolder under each single fault of the calls it makes: it either mounts a volume that shows
// the folder, or refuses with 8 and keeps the folder set before.
TEST_F(FaultSweep, MountingUnderAFaultShowsTheFolderOrKeepsTheEarlierOne) {
  m_temp.MakeDir(W16("earlier"));
  m_temp.WriteFile(W16("earlier\\e.txt"), "earlier");
  const DiskTree earlier = ReadDiskTree(m_temp.Native(W16("earlier")));
  vexa::posix::ResetCallCounts();
  MountedFolder probe;
  ASSERT_EQ(probe.Mount(m_temp.Join(W16("tree"))), StatusOk);
  std::vector<unsigned> calls;
  for (const FaultKind& kind : FaultKinds()) calls.push_back(vexa::posix::CountedCalls(kind.point));
  unsigned cases = 0;
  for (size_t k = 0; k < FaultKinds().size(); ++k) {
    const FaultKind& kind = FaultKinds()[k];
    for (unsigned nth = 1; nth <= calls[k]; ++nth) {
      const std::string context = std::string(kind.name) + " call " + std::to_string(nth);
      MountedFolder mounted;
      ASSERT_EQ(mounted.Mount(m_temp.Join(W16("earlier"))), StatusOk);
      vexa::posix::InjectFault(kind.point, nth, kind.errors.front());
      const FSStatus status = mounted.Mount(m_temp.Join(W16("tree")));
      vexa::posix::ClearFaults();
      ++cases;
      ASSERT_TRUE(status == StatusOk || status == StatusInvalidArgument) << context << ": " << status;
      EXPECT_EQ(mounted.driver()->GetVolumeCount(), 1) << context;
      ASSERT_NE(mounted.root(), nullptr) << context;
      EXPECT_EQ(CompareWalkWithDisk(WalkTree(mounted.root(), m_options), status == StatusOk ? m_disk : earlier), "")
          << context << " (SetFolder gave " << status << ")";
    }
  }
  EXPECT_GT(cases, 0u);
  std::cout << "mount under a fault: " << cases << " cases" << std::endl;
}

}  // namespace
}  // namespace vexa::test
#endif
