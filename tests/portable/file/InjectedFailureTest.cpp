// Failure sites that no real file system provokes on demand (a read or seek the system
// refuses in the middle of a transfer, a failing CloseHandle), driven through the native
// layer's fault hook (native build only). Each site reports its module, line and code; a
// failed transfer keeps what completed before it and nothing else.
#if !defined(_WIN32)
#include <gtest/gtest.h>

#include <functional>
#include "platform/Win32.h"
#include "platform/posix/FaultInjection.h"
#include "portable/file/CPortableUnBufWinPFile.h"
#include "portable/file/CPortableWinPFile.h"
#include "tests/portable/file/FileTestSupport.h"

namespace {
using vexa::posix::FaultPoint;
using vexa::test::FileModel;
using vexa::test::FirstDifference;
using vexa::test::PatternBytes;
using vexa::test::kBuffered;
using vexa::test::kUnbuffered;
using vexa::test::RecordingReporter;
using vexa::test::TempDir;
using vexa::test::WString;

// An arbitrary but recognisable code: the tests expect it back unchanged from the return value,
// the stored error and the reports.
constexpr DWORD kInjected = ERROR_READ_FAULT;

class InjectedFailure : public ::testing::Test {
 protected:
  void SetUp() override {
    // The positions and counts below are multiples of the real sector size, so a failed query,
    // which returns 0, must stop the test here.
    m_sector = vexa::test::SectorSizeOf(m_dir.Path());
    ASSERT_GT(m_sector, 0u);
    // Four whole sectors and 100 bytes more, so the file ends inside a sector. With 512-byte
    // sectors that is 2148 bytes.
    m_original = PatternBytes(4 * m_sector + 100, 11);
  }
  // Faults outlive the file objects, so they are cleared here even when an assertion has left a
  // test early.
  void TearDown() override { vexa::posix::ClearFaults(); }

  TempDir m_dir;
  uint32_t m_sector = 0;
  std::string m_original;
};

// Positions, counts and results are given as sectors plus bytes, so that a row holds for any
// sector size. The byte part may be negative: one sector and -3 bytes is 509 with 512-byte
// sectors.
struct Site {
  const char* name;
  uint32_t flags;     // construction flags of the unbuffered file
  bool write;         // the transfer: a write, else a read
  int64_t sectors;    // position = sectors * sector + bytes
  int64_t bytes;
  int64_t countSectors;  // count = countSectors * sector + countBytes
  int64_t countBytes;
  FaultPoint point;
  unsigned nth;
  // These are line numbers inside the implementation, so they must follow whenever its reporting
  // lines move.
  int32_t lines[2];      // the raw call's report, then the transfer's
  int64_t doneSectors;   // what completed before the failure
  int64_t doneBytes;
};

TEST_F(InjectedFailure, UnbufferedTransferSites) {
  // In ReadMiddle, with 512-byte sectors, the read starts at 3 and wants 1024 bytes. The first raw
  // read serves the 509 bytes up to the sector's end and the second fails, so 509 bytes count as
  // done. The write rows fail on reads and on second seeks because a partly written sector is
  // first read, then merged, and the pointer set back before it is written.
  const Site sites[] = {
      {"ReadSeek", 0, false, 0, 3, 2, 0, FaultPoint::Seek, 1, {1510, 1039}, 0, 0},
      {"ReadHead", 0, false, 0, 3, 2, 0, FaultPoint::Read, 1, {1564, 1065}, 0, 0},
      {"ReadMiddle", 0, false, 0, 3, 2, 0, FaultPoint::Read, 2, {1564, 1106}, 1, -3},
      {"ReadTail", 0, false, 0, 0, 1, 10, FaultPoint::Read, 2, {1564, 1141}, 1, 0},
      {"WriteSeek", 0, true, 0, 3, 0, 10, FaultPoint::Seek, 1, {1510, 631}, 0, 0},
      {"WriteHeadRead", 0, true, 0, 3, 0, 10, FaultPoint::Read, 1, {1564, 672}, 0, 0},
      {"WriteHeadSeekBack", 0, true, 0, 3, 0, 10, FaultPoint::Seek, 2, {1510, 693}, 0, 0},
      {"WriteTailRead", 0, true, 0, 0, 1, 10, FaultPoint::Read, 1, {1564, 785}, 1, 0},
      {"WriteTailSeekBack", 0, true, 0, 0, 1, 10, FaultPoint::Seek, 2, {1510, 803}, 1, 0},
      {"CachedReadSeek", PFILE_UNBUF_CACHED, false, 0, 3, 2, 0, FaultPoint::Seek, 1, {1510, 941}, 0, 0},
      {"CachedRead", PFILE_UNBUF_CACHED, false, 0, 3, 2, 0, FaultPoint::Read, 1, {1564, 970}, 0, 0},
  };
  for (const Site& site : sites) {
    SCOPED_TRACE(site.name);
    // The file is rewritten for each site, since the write rows may have changed it.
    m_dir.WriteFile(W16("f"), m_original);
    const WString path = m_dir.Join(W16("f"));
    const int64_t position = site.sectors * m_sector + site.bytes;
    const uint32_t count = static_cast<uint32_t>(site.countSectors * m_sector + site.countBytes);
    const uint32_t done = static_cast<uint32_t>(site.doneSectors * m_sector + site.doneBytes);
    const std::string data = PatternBytes(count, 12);
    RecordingReporter reporter;
    {
      CPortableUnBufWinPFile file(path.c_str(), PFILE_OPEN_READWRITE, site.flags, &reporter);
      ASSERT_EQ(file.GetError(), 0);
      ASSERT_EQ(file.Seek(PFILE_SEEK_BEGIN, position), 0);
      // The fault is armed only after the open and the Seek, so both of these run undisturbed.
      vexa::posix::InjectFault(site.point, site.nth, kInjected);
      std::string buffer(count, '\0');
      // The value 99 shows that a transfer which fails at its first step still sets the count to
      // 0.
      uint32_t moved = 99;
      const int32_t status = site.write ? file.Write(data.data(), count, &moved) : file.Read(&buffer[0], count, &moved);
      // Faults are cleared before the checks, so that GetPosition and Close below cannot run into
      // one.
      vexa::posix::ClearFaults();
      EXPECT_EQ(status, static_cast<int32_t>(kInjected));
      EXPECT_EQ(file.GetError(), static_cast<int32_t>(kInjected));
      EXPECT_EQ(moved, done);
      uint64_t at = 0;
      ASSERT_EQ(file.GetPosition(&at), 0);
      // The position moves on by exactly the bytes that completed, so a caller can go on from
      // there.
      EXPECT_EQ(at, static_cast<uint64_t>(position) + done);
      if (!site.write) {
        EXPECT_EQ(FirstDifference(buffer.substr(0, done), m_original.substr(position, done)), "");
      }
      // One failure gives two reports, first from the raw call and then from the transfer that
      // used it, both with the same code and path.
      ASSERT_EQ(reporter.records.size(), 2u);
      for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(reporter.records[i].module, kUnbuffered);
        EXPECT_EQ(reporter.records[i].line, site.lines[i]);
        EXPECT_EQ(reporter.records[i].code, static_cast<int32_t>(kInjected));
        EXPECT_EQ(reporter.records[i].text, vexa::test::ToUtf8(path));
      }
      ASSERT_EQ(file.Close(), 0);
    }
    FileModel model(m_original);
    // Only the completed part of the data enters the model. With done at 0 nothing is added, and
    // the file must equal the original.
    if (site.write) model.Write(static_cast<uint64_t>(position), data.substr(0, done));
    EXPECT_EQ(FirstDifference(m_dir.ReadFile(W16("f")), model.Bytes()), "");
  }
}

// A CloseHandle that fails is reported; the buffered file keeps its handle and closes it on
// the next try, the unbuffered one marks it closed at once.
TEST_F(InjectedFailure, CloseHandleSites) {
  m_dir.WriteFile(W16("f"), m_original);
  const WString path = m_dir.Join(W16("f"));
  RecordingReporter reporter;
  {
    CPortableWinPFile buffered(path.c_str(), PFILE_OPEN_READ, &reporter);
    // The buffered file opens on first use, so this Seek gives Close a handle to fail on. The
    // unbuffered one below opens when it is constructed.
    ASSERT_EQ(buffered.Seek(PFILE_SEEK_BEGIN, 1), 0);
    vexa::posix::InjectFault(FaultPoint::Close, 1, kInjected);
    EXPECT_EQ(buffered.Close(), static_cast<int32_t>(kInjected));
    EXPECT_EQ(buffered.Close(), 0);
  }
  {
    CPortableUnBufWinPFile unbuffered(path.c_str(), PFILE_OPEN_READ, 0, &reporter);
    vexa::posix::InjectFault(FaultPoint::Close, 1, kInjected);
    EXPECT_EQ(unbuffered.Close(), 0) << "the close of the unbuffered file keeps the flush result";
    // Since Close itself returns 0 here, the failure can only be seen through GetError and the
    // reporter.
    EXPECT_EQ(unbuffered.GetError(), static_cast<int32_t>(kInjected));
    EXPECT_EQ(unbuffered.Close(), 0);
  }
  // Four calls to Close give only two reports, as the second call on each file succeeds silently.
  ASSERT_EQ(reporter.records.size(), 2u);
  EXPECT_EQ(reporter.records[0].module, kBuffered);
  EXPECT_EQ(reporter.records[0].line, 523);
  EXPECT_EQ(reporter.records[1].module, kUnbuffered);
  EXPECT_EQ(reporter.records[1].line, 1352);
  EXPECT_EQ(m_dir.ReadFile(W16("f")), m_original);
}

// The buffered file's seek and position sites.
TEST_F(InjectedFailure, BufferedPointerSites) {
  m_dir.WriteFile(W16("f"), m_original);
  const WString path = m_dir.Join(W16("f"));
  RecordingReporter reporter;
  CPortableWinPFile file(path.c_str(), PFILE_OPEN_READ, &reporter);
  // Opens the file and sets a known position, which the last check of this test relies on.
  ASSERT_EQ(file.Seek(PFILE_SEEK_BEGIN, 5), 0);
  // GetPosition is paired with the seek fault because it asks the system for the position by way
  // of a seek.
  const struct {
    const char* name;
    FaultPoint point;
    std::function<int32_t()> call;
    int32_t line;
  } cases[] = {
      {"Seek", FaultPoint::Seek, [&] { return file.Seek(PFILE_SEEK_CURRENT, 1); }, 454},
      {"GetPosition", FaultPoint::Seek, [&] {
         uint64_t at = 0;
         return file.GetPosition(&at);
       }, 489},
      {"Read", FaultPoint::Read, [&] {
         char buffer[4];
         uint32_t read = 0;
         return file.Read(buffer, 4, &read);
       }, 406},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // All cases share one file and one reporter, so the earlier reports are dropped to let each
    // case expect exactly one.
    reporter.records.clear();
    vexa::posix::InjectFault(c.point, 1, kInjected);
    EXPECT_EQ(c.call(), static_cast<int32_t>(kInjected));
    vexa::posix::ClearFaults();
    ASSERT_EQ(reporter.records.size(), 1u);
    EXPECT_EQ(reporter.records[0].module, kBuffered);
    EXPECT_EQ(reporter.records[0].line, c.line);
    EXPECT_EQ(reporter.records[0].code, static_cast<int32_t>(kInjected));
  }
  // The failed Seek by 1 and the failed Read of 4 bytes must both have left the position at 5.
  uint64_t at = 0;
  ASSERT_EQ(file.GetPosition(&at), 0);
  EXPECT_EQ(at, 5u) << "failed calls moved the pointer";
}

}  // namespace
#endif
