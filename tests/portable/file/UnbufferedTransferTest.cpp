// The unbuffered file must never lose or corrupt data: every case is checked byte for byte
// against a plain model of the same operations, and the file on disk must have exactly the
// logical size once it is closed. Positions and counts sit around sector and transfer
// boundaries; natively the Win32 layer refuses misaligned unbuffered transfers.

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <random>
#include "portable/file/CPortableFile.h"
#include "portable/file/CPortableUnBufWinPFile.h"
#include "tests/portable/file/FileTestSupport.h"

namespace {
using vexa::test::FileModel;
using vexa::test::FirstDifference;
using vexa::test::PatternBytes;
using vexa::test::TempDir;
using vexa::test::ToUtf8;
using vexa::test::WString;

// Unit of the large cases. It is a multiple of common sector sizes (256 sectors of 512 bytes, 32
// of 4096), so a whole number of transfers stays on a sector boundary and the sector and byte
// parts of an Offset decide the alignment.
constexpr int64_t kTransfer = 131072;

// A size or offset as transfers, sectors and bytes, resolved against the volume's sector size.
struct Offset {
  int64_t transfers;
  int64_t sectors;
  int64_t bytes;
  // The sum is signed until the final cast, so negative bytes step back from a boundary: with
  // 512-byte sectors {1, 0, -1} gives 131071 and {0, 2, -24} gives 1000. The total must not be
  // negative, or the cast turns it into a huge offset.
  uint64_t At(uint32_t sector) const { return static_cast<uint64_t>(transfers * kTransfer + sectors * sector + bytes); }
};

// One operation on a file of fileSize bytes: count bytes moved from position. The braces in the
// tables below follow this order.
struct TransferCase {
  const char* name;
  Offset fileSize;
  Offset position;
  Offset count;
};

// Each case puts the start and end of a write at a chosen place relative to sectors, transfers and
// the old end of file. With 512-byte sectors HeadMiddleTail writes 514 bytes at 511: the last byte
// of sector 0, all of sector 1 and the first byte of sector 2.
const TransferCase kWriteCases[] = {
    {"NewFileShortWrite", {0, 0, 0}, {0, 0, 0}, {0, 0, 100}},
    {"NewFileOneSector", {0, 0, 0}, {0, 0, 0}, {0, 1, 0}},
    {"NewFileSectorLessOne", {0, 0, 0}, {0, 0, 0}, {0, 1, -1}},
    {"NewFileSectorPlusOne", {0, 0, 0}, {0, 0, 0}, {0, 1, 1}},
    {"InsideSecondSectorOfShortFile", {0, 2, -24}, {0, 1, 188}, {0, 0, 10}},
    {"InsideOneSector", {0, 3, 0}, {0, 0, 1}, {0, 1, -2}},
    {"AcrossOneBoundary", {0, 3, 0}, {0, 1, -1}, {0, 0, 2}},
    {"HeadMiddleTail", {0, 3, 0}, {0, 1, -1}, {0, 1, 2}},
    {"AlignedSectorOverwrite", {0, 4, 0}, {0, 2, 0}, {0, 1, 0}},
    {"ExactlyOneTransfer", {0, 0, 0}, {0, 0, 0}, {1, 0, 0}},
    {"TransferPlusSector", {0, 0, 0}, {0, 0, 0}, {1, 1, 0}},
    {"UnalignedTransfer", {0, 0, 0}, {0, 0, 1}, {1, 0, 0}},
    {"TwoTransfersWithHeadAndTail", {0, 0, 0}, {0, 0, 5}, {2, 0, 3}},
    {"AcrossTransferBoundary", {1, 1, 3}, {1, 0, -1}, {0, 0, 2}},
    {"LargeInteriorOverwrite", {3, 0, 17}, {1, 1, -3}, {1, 0, 7}},
    {"AppendAtUnalignedEnd", {0, 1, 10}, {0, 1, 10}, {0, 0, 5}},
    {"AppendOneByte", {0, 1, 10}, {0, 1, 10}, {0, 0, 1}},
    {"GapBeyondEnd", {0, 1, 10}, {0, 3, 7}, {0, 0, 20}},
    {"FarBeyondEnd", {0, 0, 100}, {1, 1, 1}, {0, 1, 0}},
    {"EmptyWriteAtEnd", {0, 2, 0}, {0, 2, 0}, {0, 0, 0}},
    {"OverwriteStartOfShortFile", {0, 0, 5}, {0, 0, 0}, {0, 0, 3}},
};

// The reads differ in how they meet the logical end as well as sector boundaries. CutAtLogicalEnd
// asks for 100 bytes at 990 of a 1000-byte file and can get 10; PastLogicalEnd starts a whole
// sector behind the end and can get none.
const TransferCase kReadCases[] = {
    {"WholeShortFile", {0, 0, 1000}, {0, 0, 0}, {0, 0, 1000}},
    {"AtLogicalEnd", {0, 0, 1000}, {0, 0, 1000}, {0, 0, 10}},
    {"CutAtLogicalEnd", {0, 0, 1000}, {0, 0, 990}, {0, 0, 100}},
    {"PastLogicalEnd", {0, 2, 0}, {0, 3, 0}, {0, 0, 10}},
    {"AcrossOneBoundary", {0, 3, 0}, {0, 1, -1}, {0, 0, 2}},
    {"HeadMiddleTail", {0, 3, 5}, {0, 0, 1}, {0, 3, 4}},
    {"SeveralTransfers", {2, 1, 9}, {0, 0, 3}, {2, 1, 6}},
    {"LastByteOfTransfer", {1, 0, 1}, {1, 0, -1}, {0, 0, 2}},
    {"SecondHalfOfSector", {0, 1, 0}, {0, 0, 256}, {0, 0, 256}},
    {"ZeroCount", {0, 0, 5}, {0, 0, 2}, {0, 0, 0}},
};

struct Mode {
  const char* name;
  uint32_t flags;
};
const Mode kModes[] = {{"Direct", 0}, {"Cached", PFILE_UNBUF_CACHED}};

std::string CaseName(const TransferCase& c, const Mode& m) { return std::string(c.name) + "/" + m.name; }

// Adding unit - 1 before the division makes a partial unit count as a whole one: with unit 512,
// 100 gives 512, 512 stays 512 and 0 stays 0. unit must not be zero.
uint64_t RoundUp(uint64_t value, uint32_t unit) { return (value + unit - 1) / unit * unit; }

class UnbufferedTransfer : public ::testing::Test {
 protected:
  void SetUp() override {
    m_sector = vexa::test::SectorSizeOf(m_dir.Path());
    // A failure here skips the test body, which would otherwise divide by a zero sector size in
    // RoundUp or when picking seek targets.
    ASSERT_GT(m_sector, 0u);
  }

  TempDir m_dir;
  uint32_t m_sector = 0;
};

// The same write goes to a model in memory and to a real file. The file is then judged four ways:
// the position reported, its size while open, its bytes after the close, and its bytes as a second
// unbuffered object reads them.
TEST_F(UnbufferedTransfer, WritesMatchThePlainModel) {
  int index = 0;
  for (const TransferCase& c : kWriteCases) {
    for (const Mode& mode : kModes) {
      SCOPED_TRACE(CaseName(c, mode));
      // Each case and mode gets a file of its own, so nothing left by an earlier run can hide a
      // failure.
      const WString name = W16("w") + vexa::test::FromUtf8(std::to_string(index++));
      const uint64_t fileSize = c.fileSize.At(m_sector), position = c.position.At(m_sector);
      const uint32_t count = static_cast<uint32_t>(c.count.At(m_sector));
      FileModel model(PatternBytes(fileSize, 1));
      m_dir.WriteFile(name, model.Bytes());
      const std::string data = PatternBytes(count, 2);
      model.Write(position, data);

      CPortableUnBufWinPFile file(m_dir.Join(name).c_str(), PFILE_OPEN_READWRITE, mode.flags, nullptr);
      ASSERT_EQ(file.GetError(), 0);
      ASSERT_EQ(file.Seek(PFILE_SEEK_BEGIN, static_cast<int64_t>(position)), 0);
      // Starts at a value that no case expects, so a Write that leaves the count unset fails, even
      // for the empty write.
      uint32_t written = 12345;
      ASSERT_EQ(file.Write(data.data(), count, &written), 0);
      EXPECT_EQ(written, count);
      uint64_t at = 0;
      ASSERT_EQ(file.GetPosition(&at), 0);
      EXPECT_EQ(at, position + count);
      if (mode.flags == 0) {
        // Transfers move whole sectors, so while open the file ends on a sector boundary.
        uint64_t onDisk = 0;
        ASSERT_EQ(file.GetSize(&onDisk), 0);
        // Rounding can enlarge a file that the write does not reach the end of:
        // InsideSecondSectorOfShortFile has 1000 bytes and writes up to 710, which rounds to 1024
        // with 512-byte sectors. The maximum keeps longer files at their size, and an empty write
        // moves no sector, so the size stays.
        const uint64_t expected = count == 0 ? fileSize : std::max<uint64_t>(fileSize, RoundUp(position + count, m_sector));
        EXPECT_EQ(onDisk, expected);
      }
      // The close has to come before the comparison, because until then the file on disk may still
      // end in sector padding.
      ASSERT_EQ(file.Close(), 0);
      EXPECT_EQ(FirstDifference(m_dir.ReadFile(name), model.Bytes()), "");

      // Reading the whole file back through an unbuffered read gives the same bytes.
      CPortableUnBufWinPFile reader(m_dir.Join(name).c_str(), PFILE_OPEN_READ, mode.flags, nullptr);
      // One byte more than the file holds, so the read has to stop at the logical end. The filler
      // in that extra byte must come back as zero, which shows that the unread part of the buffer
      // is cleared.
      std::string back(model.Bytes().size() + 1, '\x5A');
      uint32_t read = 0;
      ASSERT_EQ(reader.Read(&back[0], static_cast<uint32_t>(back.size()), &read), 0);
      EXPECT_EQ(read, model.Bytes().size());
      EXPECT_EQ(FirstDifference(back.substr(0, read), model.Bytes()), "") << "read back";
      EXPECT_EQ(back.back(), '\0');
    }
  }
}

TEST_F(UnbufferedTransfer, ReadsMatchThePlainModel) {
  int index = 0;
  // Filler bytes behind the caller's count. A whole sector copied straight into the buffer for a
  // partial request would overwrite them.
  constexpr size_t kGuard = 64;
  for (const TransferCase& c : kReadCases) {
    for (const Mode& mode : kModes) {
      SCOPED_TRACE(CaseName(c, mode));
      const WString name = W16("r") + vexa::test::FromUtf8(std::to_string(index++));
      const uint64_t fileSize = c.fileSize.At(m_sector), position = c.position.At(m_sector);
      const uint32_t count = static_cast<uint32_t>(c.count.At(m_sector));
      const FileModel model(PatternBytes(fileSize, 3));
      m_dir.WriteFile(name, model.Bytes());
      const std::string expected = model.Read(position, count);

      CPortableUnBufWinPFile file(m_dir.Join(name).c_str(), PFILE_OPEN_READ, mode.flags, nullptr);
      ASSERT_EQ(file.GetError(), 0);
      ASSERT_EQ(file.Seek(PFILE_SEEK_BEGIN, static_cast<int64_t>(position)), 0);
      std::string buffer(count + kGuard, '\xCC');
      uint32_t read = 777;
      ASSERT_EQ(file.Read(&buffer[0], count, &read), 0);
      // Fatal, because the checks below cut the buffer at read, and count - read would wrap around
      // if read were larger than count.
      ASSERT_EQ(read, expected.size());
      EXPECT_EQ(FirstDifference(buffer.substr(0, read), expected), "");
      EXPECT_EQ(buffer.substr(read, count - read), std::string(count - read, '\0')) << "unread part not zeroed";
      EXPECT_EQ(buffer.substr(count), std::string(kGuard, '\xCC')) << "wrote past the caller's count";
      uint64_t at = 0;
      ASSERT_EQ(file.GetPosition(&at), 0);
      // The position moves by the bytes delivered, not by those asked for: CutAtLogicalEnd ends at
      // 990 + 10 = 1000, not at 1090.
      EXPECT_EQ(at, position + read);
    }
  }
}

// A long run of mixed operations through the unbuffered facade, compared with the model after
// every step, then on disk.
TEST_F(UnbufferedTransfer, MixedOperationsMatchThePlainModel) {
  for (const Mode& mode : kModes) {
    SCOPED_TRACE(mode.name);
    const WString name = W16("mixed-") + vexa::test::FromUtf8(mode.name);
    // The 11 extra bytes make the file start with an end that is off a sector boundary.
    FileModel model(PatternBytes(3 * m_sector + 11, 4));
    m_dir.WriteFile(name, model.Bytes());
    CPortableUnBufWinPFile file(m_dir.Join(name).c_str(), PFILE_OPEN_READWRITE, mode.flags, nullptr);
    ASSERT_EQ(file.GetError(), 0);

    // A fixed seed, and draws reduced by remainder rather than by a library distribution, make a
    // failing step repeatable for a given sector size. The generator is made anew for each mode,
    // so both modes run the same operations.
    std::mt19937 random(20261222);
    const int64_t sector = m_sector;
    // Picks a sector start at or below limit and moves it by -2 to +2 bytes, never below zero.
    // With limit 2000 and 512-byte sectors the base is 0, 512, 1024 or 1536, so the result is at
    // most 1538.
    auto boundaryNear = [&](int64_t limit) {
      const int64_t base = static_cast<int64_t>(random() % (limit / sector + 1)) * sector;
      return std::max<int64_t>(0, base + static_cast<int64_t>(random() % 5) - 2);
    };
    const uint32_t counts[] = {1, 2, m_sector - 1, m_sector, m_sector + 1, 3 * m_sector + 5,
                               static_cast<uint32_t>(kTransfer) - 1, static_cast<uint32_t>(kTransfer) + 3};
    uint64_t position = 0;
    bool open = true;  // closing resets the position only when there is a handle to close
    for (int step = 0; step < 300; ++step) {
      SCOPED_TRACE("step " + std::to_string(step));
      const uint32_t count = counts[random() % (sizeof(counts) / sizeof(counts[0]))];
      // Values 0 and 1 both write, so about a third of the steps change data; 2 reads, 3 and 4
      // seek, and 5 truncates or closes.
      const uint32_t operation = random() % 6;
      SCOPED_TRACE("operation " + std::to_string(operation) + " count " + std::to_string(count));
      switch (operation) {
        case 0:
        case 1: {
          // The step number selects the pattern, so that data left over from an earlier write does
          // not pass for the current one.
          const std::string data = PatternBytes(count, static_cast<uint32_t>(step));
          uint32_t written = 0;
          ASSERT_EQ(file.Write(data.data(), count, &written), 0);
          ASSERT_EQ(written, count);
          model.Write(position, data);
          position += count;
          open = true;
          break;
        }
        case 2: {
          std::string buffer(count, '\x77');
          uint32_t read = 0;
          ASSERT_EQ(file.Read(&buffer[0], count, &read), 0);
          // The model has to be asked with the position from before the read, which is advanced
          // only after the comparison.
          const std::string expected = model.Read(position, count);
          ASSERT_EQ(read, expected.size());
          ASSERT_EQ(FirstDifference(buffer.substr(0, read), expected), "");
          position += read;
          // A read that delivers nothing does not count as opening a closed file, so a close right
          // after it must still keep the position.
          open = open || read > 0;
          break;
        }
        case 3: {
          // Targets reach up to about two sectors past the end. The seek alone does not lengthen
          // the model; a later write there leaves a gap that both sides must fill alike.
          const int64_t target = boundaryNear(static_cast<int64_t>(model.Bytes().size()) + 2 * sector);
          ASSERT_EQ(file.Seek(PFILE_SEEK_BEGIN, target), 0);
          position = static_cast<uint64_t>(target);
          open = true;
          break;
        }
        case 4: {
          const int64_t size = static_cast<int64_t>(model.Bytes().size());
          // The offset is -2 to +2 from the end but never before the start of the file: with a
          // size of 1, a drawn -2 becomes -1 and the target is 0.
          const int64_t offset = std::max<int64_t>(static_cast<int64_t>(random() % 5) - 2, -size);
          ASSERT_EQ(file.Seek(PFILE_SEEK_END, offset), 0);
          position = static_cast<uint64_t>(size + offset);
          open = true;
          break;
        }
        default:
          // One time in four the file is cut at the current position, otherwise it is closed and
          // compared on disk in the middle of the run.
          if (random() % 4 == 0) {
            ASSERT_EQ(file.Truncate(), 0);
            model.Truncate(position);
          } else {
            ASSERT_EQ(file.Close(), 0);
            ASSERT_EQ(FirstDifference(m_dir.ReadFile(name), model.Bytes()), "");
            // Depends on the state before this step: a second close in a row, or one straight
            // after a truncation, finds no handle and leaves the position alone.
            if (open) position = 0;
          }
          // Holds for both branches, since a truncation leaves the file closed as well, with its
          // position kept.
          open = false;
          break;
      }
      uint64_t reported = 0;
      ASSERT_EQ(file.GetPosition(&reported), 0);
      ASSERT_EQ(reported, position);
    }
    ASSERT_EQ(file.Close(), 0);
    EXPECT_EQ(FirstDifference(m_dir.ReadFile(name), model.Bytes()), "");
  }
}

// The size on disk while open and after close, through the facade as the system uses it.
TEST_F(UnbufferedTransfer, FacadeTrimsToLogicalSizeOnClose) {
  const WString path = m_dir.Join(W16("trim.bin"));
  const std::string data = PatternBytes(100, 5);
  {
    CPortableFile file(path.c_str(), PFILE_MODE_WRITE | PFILE_MODE_UNBUFFERED);
    uint32_t written = 0;
    ASSERT_EQ(file.Write(data.data(), 100, &written), 0);
    uint64_t size = 0;
    ASSERT_EQ(file.GetSize(&size), 0);
    // The 100 bytes went out as one whole sector, so the open file shows the padded size; the same
    // query after the close shows 100.
    EXPECT_EQ(size, m_sector);
    ASSERT_EQ(file.Close(), 0);
    ASSERT_EQ(file.GetSize(&size), 0);
    EXPECT_EQ(size, 100u);
  }
  EXPECT_EQ(m_dir.ReadFile(W16("trim.bin")), data);
}

TEST_F(UnbufferedTransfer, TruncateKeepsPositionAndCutsFile) {
  m_dir.WriteFile(W16("t.bin"), PatternBytes(1000, 6));
  const WString path = m_dir.Join(W16("t.bin"));
  CPortableUnBufWinPFile file(path.c_str(), PFILE_OPEN_READWRITE, 0, nullptr);
  ASSERT_EQ(file.Seek(PFILE_SEEK_BEGIN, 50), 0);
  ASSERT_EQ(file.Truncate(), 0);
  uint64_t position = 0;
  ASSERT_EQ(file.GetPosition(&position), 0);
  EXPECT_EQ(position, 50u);
  // Read without a Close first: the truncation alone must have brought the file on disk to its
  // final size.
  EXPECT_EQ(m_dir.ReadFile(W16("t.bin")), PatternBytes(1000, 6).substr(0, 50));

  // A size query on the closed file neither moves the position nor loses what follows.
  uint64_t size = 0;
  ASSERT_EQ(file.GetSize(&size), 0);
  EXPECT_EQ(size, 50u);
  uint32_t written = 0;
  // Carries on at position 50, which the truncation kept, so the text lands directly behind the
  // remaining bytes.
  ASSERT_EQ(file.Write("tail", 4, &written), 0);
  ASSERT_EQ(file.Close(), 0);
  EXPECT_EQ(m_dir.ReadFile(W16("t.bin")), PatternBytes(1000, 6).substr(0, 50) + "tail");

  // Truncating a file that is closed cuts it too.
  ASSERT_EQ(file.Seek(PFILE_SEEK_BEGIN, 10), 0);
  // The seek opened the file again, so this close resets the position from 10 to 0. The truncation
  // that follows therefore cuts the file to nothing instead of to 10 bytes.
  ASSERT_EQ(file.Close(), 0);
  ASSERT_EQ(file.Truncate(), 0);
  EXPECT_EQ(m_dir.ReadFile(W16("t.bin")), std::string());
}

}  // namespace

// With the window holding read-ahead data, a cached write must land at the position, not be
// appended to the read-ahead bytes.
TEST_F(UnbufferedTransfer, CachedWriteAfterReadAheadLandsAtThePosition) {
  FileModel model(PatternBytes(5 * m_sector + 15, 7));
  m_dir.WriteFile(W16("c.bin"), model.Bytes());
  CPortableUnBufWinPFile file(m_dir.Join(W16("c.bin")).c_str(), PFILE_OPEN_READWRITE, PFILE_UNBUF_CACHED, nullptr);
  ASSERT_EQ(file.Seek(PFILE_SEEK_BEGIN, 2 * m_sector + 3), 0);
  std::string buffer(10, '\0');
  uint32_t count = 0;
  ASSERT_EQ(file.Read(&buffer[0], 10, &count), 0);
  ASSERT_EQ(count, 10u);
  // Longer than one transfer, so the write runs well past the sectors around the small read and
  // past the old end of the file.
  const std::string data = PatternBytes(static_cast<size_t>(kTransfer) + 3, 8);
  ASSERT_EQ(file.Write(data.data(), static_cast<uint32_t>(data.size()), &count), 0);
  ASSERT_EQ(count, data.size());
  // The read began at two sectors plus 3 and delivered 10 bytes, so the write belongs at two
  // sectors plus 13.
  model.Write(2 * m_sector + 13, data);
  ASSERT_EQ(file.Close(), 0);
  EXPECT_EQ(FirstDifference(m_dir.ReadFile(W16("c.bin")), model.Bytes()), "");
}

// Cloning closes and trims this file; the clone is a plain unbuffered file at this object's
// position after that close, and destroying it leaves the file.
TEST_F(UnbufferedTransfer, CloneClosesTrimsAndTakesThePosition) {
  m_dir.WriteFile(W16("k.bin"), PatternBytes(700, 13));
  const WString path = m_dir.Join(W16("k.bin"));
  CPortableUnBufWinPFile file(path.c_str(), PFILE_OPEN_READWRITE, 0, nullptr);
  uint32_t written = 0;
  ASSERT_EQ(file.Seek(PFILE_SEEK_END, 0), 0);
  ASSERT_EQ(file.Write("end", 3, &written), 0);
  // The caller owns the clone. At this point the source is open with its position at 703, and its
  // file may still carry sector padding.
  std::unique_ptr<PFile> open(file.Clone());
  ASSERT_NE(dynamic_cast<CPortableUnBufWinPFile*>(open.get()), nullptr);
  EXPECT_EQ(open->GetLength(), 703u) << "the clone's source was trimmed";
  uint64_t position = 99;
  ASSERT_EQ(open->GetPosition(&position), 0);
  EXPECT_EQ(position, 0u) << "closing the source's open handle reset its position";
  // The clone is destroyed before the file is read, so the comparison also covers what its
  // destructor does to the file.
  open.reset();
  EXPECT_EQ(m_dir.ReadFile(W16("k.bin")), PatternBytes(700, 13) + "end");

  ASSERT_EQ(file.Seek(PFILE_SEEK_BEGIN, 100), 0);
  ASSERT_EQ(file.Truncate(), 0);
  // The truncation already closed the source, so cloning finds no handle to close and position 100
  // carries over, unlike the first clone, which started at 0.
  std::unique_ptr<PFile> truncated(file.Clone());
  ASSERT_EQ(truncated->GetPosition(&position), 0);
  EXPECT_EQ(position, 100u) << "a closed source keeps its position";
  truncated.reset();
  EXPECT_EQ(m_dir.ReadFile(W16("k.bin")), PatternBytes(700, 13).substr(0, 100));
}
