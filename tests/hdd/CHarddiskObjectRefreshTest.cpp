// The 5000 ms information cache at its edges, driven by the native layer's tick hook; and
// what an entry reports when its file vanishes or changes on disk.
#include <gtest/gtest.h>

#if !defined(_WIN32)
#include <cstring>
#include <string>
#include "hdd/CHDDFileSystemVolume.h"
#include "platform/posix/TickHook.h"
#include "tests/support/HostView.h"
#include "tests/support/TestSupport.h"

namespace vexa::test {
namespace {

// Holds the system tick where the test puts it, and releases it at the end.
class TickControl {
 public:
  explicit TickControl(uint32_t tick) { Set(tick); }
  ~TickControl() { vexa::posix::ReleaseTickCountForTest(); }
  void Set(uint32_t tick) { vexa::posix::SetTickCountForTest(tick); }
};

class InformationRefresh : public ::testing::Test {
 protected:
  void SetUp() override {
    m_dir.WriteFile(FromUtf8("file.txt"), "12345");
    SetModificationTime(m_dir.Native(FromUtf8("file.txt")), 1300000000);
    m_volume.reset(new CHDDFileSystemVolume(m_dir.Path().c_str()));
    ASSERT_NE(m_volume->GetRootEntry(), nullptr);
  }
  // A clone of the listed file, made while the tick stands at tick.
  EntryPtr EntryAt(TickControl& clock, uint32_t tick) {
    clock.Set(tick);
    return FindChild(m_volume->GetRootEntry(), "file.txt");
  }
  void ChangeFile() {
    m_dir.WriteFile(FromUtf8("file.txt"), "1234567890");
    SetModificationTime(m_dir.Native(FromUtf8("file.txt")), 1400000000);
  }
  static int64_t Modified(IVexaFileSystemEntry* entry, FSStatus expected = StatusOk) {
    FSDateTime stamp = {};
    EXPECT_EQ(entry->GetModificationTime(&stamp), expected);
    return SecondsOfUtcRecord(stamp);
  }

  TempDir m_dir;
  VolumePtr m_volume;
};

TEST_F(InformationRefresh, TheRecordServesForExactly5000Milliseconds) {
  const struct {
    uint32_t created;
    uint32_t asked;
    bool refreshes;
  } cases[] = {
      {1000, 1000, false},           {1000, 6000, false},       {1000, 6001, true},
      {0xFFFFF000u, 0x00000388u, false},  // wrapped: 0x1000 + 0x388 = 5000 ms later
      {0xFFFFF000u, 0x00000389u, true},   // wrapped: 5001 ms later
      {0xFFFFFFFFu, 5000u, true},    {5000u, 0xFFFFFFFFu, true},  // "earlier" is far later
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.created << " -> " << c.asked);
    TickControl clock(c.created);
    m_dir.WriteFile(FromUtf8("file.txt"), "12345");
    SetModificationTime(m_dir.Native(FromUtf8("file.txt")), 1300000000);
    EntryPtr entry = EntryAt(clock, c.created);
    ASSERT_TRUE(entry);
    ChangeFile();
    clock.Set(c.asked);
    EXPECT_EQ(entry->GetSize(), c.refreshes ? 10u : 5u);
    EXPECT_EQ(Modified(entry.get()), c.refreshes ? 1400000000 : 1300000000);
  }
}

TEST_F(InformationRefresh, EveryQuestionWithinTheIntervalIsAnsweredFromMemory) {
  TickControl clock(50000);
  EntryPtr entry = EntryAt(clock, 50000);
  ASSERT_TRUE(entry);
  clock.Set(56000);  // refresh: the new record serves from 56000 on
  ChangeFile();
  EXPECT_EQ(entry->GetSize(), 10u);
  m_dir.WriteFile(FromUtf8("file.txt"), "1");
  clock.Set(61000);
  EXPECT_EQ(entry->GetSize(), 10u);
  FSDateTime stamp = {};
  EXPECT_EQ(entry->GetAccessTime(&stamp), StatusOk);
  EXPECT_EQ(entry->GetCreationTime(&stamp), StatusOk);
  clock.Set(61001);
  EXPECT_EQ(entry->GetSize(), 1u);
}

TEST_F(InformationRefresh, AVanishedFileFailsOnceThenServesItsOldRecord) {
  TickControl clock(1000);
  EntryPtr timeFirst = EntryAt(clock, 1000);
  EntryPtr sizeFirst = EntryAt(clock, 1000);
  ASSERT_TRUE(timeFirst);
  ASSERT_TRUE(sizeFirst);
  std::filesystem::remove(m_dir.Native(FromUtf8("file.txt")));
  EXPECT_EQ(Modified(timeFirst.get()), 1300000000);  // within the interval: no disk access
  clock.Set(7000);
  FSDateTime untouched;
  std::memset(&untouched, 0x5A, sizeof(untouched));
  FSDateTime stamp = untouched;
  EXPECT_EQ(timeFirst->GetModificationTime(&stamp), StatusReadFailed);
  EXPECT_EQ(std::memcmp(&stamp, &untouched, sizeof(stamp)), 0);
  EXPECT_EQ(Modified(timeFirst.get()), 1300000000);
  EXPECT_EQ(timeFirst->GetSize(), 5u);
  EXPECT_EQ(sizeFirst->GetSize(), 0u);
  EXPECT_EQ(sizeFirst->GetSize(), 5u);
  clock.Set(12001);
  EXPECT_EQ(timeFirst->GetAccessTime(&stamp), StatusReadFailed);
  // Name and folder flag never touch the disk.
  EXPECT_EQ(ToUtf8(timeFirst->GetName()), "file.txt");
  EXPECT_EQ(timeFirst->IsFolder(), 0);
}

TEST_F(InformationRefresh, ARefreshedNameInAnotherCaseKeepsNameAndPath) {
  TickControl clock(1000);
  EntryPtr entry = EntryAt(clock, 1000);
  ASSERT_TRUE(entry);
  std::filesystem::rename(m_dir.Native(FromUtf8("file.txt")), m_dir.Native(FromUtf8("FILE.txt")));
  clock.Set(9000);
  EXPECT_EQ(entry->GetSize(), 5u);
  EXPECT_EQ(ToUtf8(entry->GetName()), "file.txt");
  IVexaFileSystemFileHandle* raw = nullptr;
  ASSERT_EQ(entry->OpenFile(&raw), StatusOk);
  HandlePtr handle(raw);
  EXPECT_EQ(ReadAll(handle.get(), 16), "12345");
}

}  // namespace
}  // namespace vexa::test
#endif
