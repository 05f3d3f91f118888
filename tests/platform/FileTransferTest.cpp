// ReadFile, WriteFile, SetFilePointer, GetFileSize, SetEndOfFile and CloseHandle.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "tests/platform/PlatformTestSupport.h"

namespace vexa::test {
namespace {

// OPEN_ALWAYS creates a missing file and keeps the content of an existing one, so tests can use it
// with or without writing the file first. Sharing is 0, which shuts out other opens while the
// handle lives; the tests close it before they read the file back by name.
HANDLE OpenReadWrite(const TempDir& temp, const WString& name) {
  return OpenFile(temp.Join(name), GENERIC_READ | GENERIC_WRITE, 0, OPEN_ALWAYS);
}

// Ten bytes read four at a time come as 4, 4 and 2. After that the end of the file is a success
// with a count of 0, and stays so when the read is repeated.
TEST(FileTransfer, ReadsComeInPiecesAndEndWithTrueAndZeroBytes) {
  TempDir temp;
  temp.WriteFile(W16("ten"), "0123456789");
  ScopedHandle file(OpenFile(temp.Join(W16("ten")), GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING,
                             FILE_FLAG_SEQUENTIAL_SCAN));
  ASSERT_TRUE(file.Valid());
  const struct {
    DWORD got;
    const char* bytes;
  } expected[] = {{4, "0123"}, {4, "4567"}, {2, "89"}, {0, ""}, {0, ""}};
  for (const auto& step : expected) {
    char buffer[4] = {};
    // Preset to a value no step expects, so the zero counts at the end must come from ReadFile
    // itself.
    DWORD got = 99;
    EXPECT_TRUE(ReadFile(file.Get(), buffer, 4, &got, nullptr));
    EXPECT_EQ(got, step.got);
    EXPECT_EQ(std::string(buffer, got), step.bytes);
  }
}

// Large reads land byte for byte wherever the buffer lies against the file position: at a
// page boundary, a few bytes past one (a block from malloc) or just before one, and when the
// end of the file cuts the read short anywhere in it.
TEST(FileTransfer, LargeReadsLandInPlaceWhereverTheBufferLies) {
  constexpr DWORD kFileSize = 300000, kCount = 100000;
  std::string content(kFileSize, 0);
  // i * 7 alone repeats every 256 bytes; the i / 251 term breaks that. Data landing 4096 bytes out
  // of place would then differ by 16 or 17 in each byte instead of comparing equal.
  for (DWORD i = 0; i < kFileSize; ++i) content[i] = static_cast<char>((i * 7 + i / 251) & 0xFF);
  TempDir temp;
  temp.WriteFile(W16("data"), content);
  // The positions from 200001 on leave less than kCount to read: 99999 bytes there, 10 at
  // kFileSize - 10 and none at kFileSize.
  const DWORD positions[] = {0, 16, 4096, 4095, kFileSize - kCount + 1, kFileSize - kCount + 40,
                             kFileSize - 70000, kFileSize - 10, kFileSize};
  const size_t offsets[] = {0, 1, 8, 16, 31, 32, 33, 63, 64, 4000, 4095};
  // Two spare pages: up to 4096 bytes go to reaching the page boundary and up to 4095 to the
  // offset, so the furthest read ends at 108191 of 108192 bytes.
  std::vector<char> block(kCount + 2 * 4096);
  // Moves forward by 1 to 4096 bytes. A block that already starts on a boundary moves on a whole
  // page, which the spare space allows for.
  char* page = block.data() + (4096 - reinterpret_cast<uintptr_t>(block.data()) % 4096);
  ScopedHandle file(OpenFile(temp.Join(W16("data")), GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING));
  ASSERT_TRUE(file.Valid());
  for (DWORD position : positions) {
    for (size_t offset : offsets) {
      char* buffer = page + offset;
      // Refilled for each read: bytes left from the round before would otherwise hide a read that
      // wrote too little, or show up as a stray write.
      std::fill(block.begin(), block.end(), '\x5A');
      ASSERT_EQ(SetFilePointer(file.Get(), static_cast<LONG>(position), nullptr, FILE_BEGIN), position);
      DWORD got = 0;
      ASSERT_TRUE(ReadFile(file.Get(), buffer, kCount, &got, nullptr)) << position << "+" << offset;
      const DWORD expected = std::min(kCount, kFileSize - position);
      ASSERT_EQ(got, expected) << position << "+" << offset;
      EXPECT_EQ(std::string(buffer, got), content.substr(position, got)) << position << "+" << offset;
      // Checks the gap between the page boundary and the buffer; with offset 0 the gap is empty
      // and the check holds by itself.
      EXPECT_EQ(std::count(page, buffer, '\x5A'), buffer - page) << "written before the buffer";
      // From the last byte read to the end of the block the filler must be whole, even where the
      // requested count reached further than the file did.
      EXPECT_EQ(std::count(buffer + got, block.data() + block.size(), '\x5A'),
                block.data() + block.size() - (buffer + got))
          << "written past the bytes read: " << position << "+" << offset;
      // A move by 0 from the current position is how the pointer is read back; it must have
      // advanced by the bytes got, not by the bytes asked for.
      EXPECT_EQ(SetFilePointer(file.Get(), 0, nullptr, FILE_CURRENT), position + got);
    }
  }
}

// With an OVERLAPPED the end of the file is a failure, unlike the plain read above that returns
// TRUE with 0 bytes. Eight bytes asked at offset 6 of 10 still succeed with 4; a start at 10 or
// beyond fails with ERROR_HANDLE_EOF.
TEST(FileTransfer, ReadsAtAnOffsetReportTheEndOfFileAsAnError) {
  TempDir temp;
  temp.WriteFile(W16("ten"), "0123456789");
  ScopedHandle file(OpenFile(temp.Join(W16("ten")), GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING));
  ASSERT_TRUE(file.Valid());
  const struct {
    DWORD offset;
    BOOL ok;
    DWORD got;
    DWORD error;
  } cases[] = {{6, TRUE, 4, ERROR_SUCCESS}, {10, FALSE, 0, ERROR_HANDLE_EOF}, {50, FALSE, 0, ERROR_HANDLE_EOF}};
  for (const auto& c : cases) {
    // Zeroed so that OffsetHigh is 0 and no event is named; only the low half of the offset is set
    // after this.
    OVERLAPPED at{};
    at.Offset = c.offset;
    char buffer[8];
    DWORD got = 99;
    SetLastError(ERROR_SUCCESS);
    EXPECT_EQ(ReadFile(file.Get(), buffer, 8, &got, &at), c.ok) << c.offset;
    EXPECT_EQ(got, c.got) << c.offset;
    EXPECT_EQ(GetLastError(), c.error) << c.offset;
    if (c.ok) {  // the file pointer follows a read at an offset
      EXPECT_EQ(SetFilePointer(file.Get(), 0, nullptr, FILE_CURRENT), c.offset + c.got);
    }
  }
}

TEST(FileTransfer, WritesLandAndReplaceInPlace) {
  TempDir temp;
  ScopedHandle file(OpenReadWrite(temp, W16("w")));
  ASSERT_TRUE(file.Valid());
  DWORD done = 0;
  ASSERT_TRUE(WriteFile(file.Get(), "hello world", 11, &done, nullptr));
  EXPECT_EQ(done, 11u);
  EXPECT_EQ(SetFilePointer(file.Get(), 6, nullptr, FILE_BEGIN), 6u);
  // Overwrites bytes 6 to 10 and nothing else; the length stays 11 because the write ends exactly
  // at the old end.
  ASSERT_TRUE(WriteFile(file.Get(), "WORLD", 5, &done, nullptr));
  EXPECT_EQ(SetFilePointer(file.Get(), 0, nullptr, FILE_BEGIN), 0u);
  EXPECT_EQ(ReadAll(file.Get()), "hello WORLD");
  file.Reset();
  EXPECT_EQ(temp.ReadFile(W16("w")), "hello WORLD");
}

TEST(FileTransfer, TransfersNeedTheAccessTheHandleWasOpenedWith) {
  TempDir temp;
  temp.WriteFile(W16("f"), "data");
  // Each handle must share both reading and writing, or the second open would clash with the
  // access the first one holds.
  ScopedHandle reader(OpenFile(temp.Join(W16("f")), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, OPEN_EXISTING));
  ScopedHandle writer(OpenFile(temp.Join(W16("f")), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, OPEN_EXISTING));
  ASSERT_TRUE(reader.Valid() && writer.Valid());
  char buffer[4];
  // Not 0, so the check after the refused write shows that WriteFile cleared the count.
  DWORD done = 7;
  SetLastError(0);
  EXPECT_FALSE(WriteFile(reader.Get(), "x", 1, &done, nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  EXPECT_EQ(done, 0u);
  SetLastError(0);
  EXPECT_FALSE(ReadFile(writer.Get(), buffer, 4, &done, nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  EXPECT_EQ(temp.ReadFile(W16("f")), "data");
}

// A null buffer with a count is refused: writing with 1784, reading with 998.
TEST(FileTransfer, NullBufferWithACountIsRefused) {
  TempDir temp;
  temp.WriteFile(W16("f"), "data");
  ScopedHandle file(OpenReadWrite(temp, W16("f")));
  ASSERT_TRUE(file.Valid());
  DWORD done = 7;
  SetLastError(0);
  EXPECT_FALSE(WriteFile(file.Get(), nullptr, 3, &done, nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_USER_BUFFER));
  EXPECT_EQ(done, 0u);
  SetLastError(0);
  EXPECT_FALSE(ReadFile(file.Get(), nullptr, 3, &done, nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOACCESS));
  EXPECT_TRUE(WriteFile(file.Get(), nullptr, 0, &done, nullptr)) << "nothing to write needs no buffer";
  file.Reset();
  EXPECT_EQ(temp.ReadFile(W16("f")), "data");
}

// Changing the end of file needs write-data access, so Windows refuses it with 5.
// Known difference: Wine reports 87, the truncation's own refusal of a read-only descriptor.
TEST(FileTransfer, SetEndOfFileNeedsWriteAccess) {
  if (RunningOnWine()) GTEST_SKIP() << "Wine reports ERROR_INVALID_PARAMETER";
  TempDir temp;
  temp.WriteFile(W16("f"), "data");
  ScopedHandle reader(OpenFile(temp.Join(W16("f")), GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING));
  ASSERT_TRUE(reader.Valid());
  SetLastError(0);
  EXPECT_FALSE(SetEndOfFile(reader.Get()));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  EXPECT_EQ(temp.ReadFile(W16("f")), "data");
}

TEST(FileTransfer, FilePointerMovesFromEachOriginAndNeverBeforeTheStart) {
  TempDir temp;
  temp.WriteFile(W16("f"), std::string(100, 'x'));
  ScopedHandle file(OpenReadWrite(temp, W16("f")));
  ASSERT_TRUE(file.Valid());
  // The moves run in order and each starts from where the last one left the pointer: 10, then 10 +
  // 5 = 15, then 100 - 20 = 80 and 100 + 50 = 150 from the end. The refused ones follow, so a row
  // put in between would change the results after it. Method 3 is one past FILE_END. The error
  // column is compared only for refused moves.
  const struct {
    LONG distance;
    DWORD method;
    DWORD result;
    DWORD error;
  } moves[] = {
      {10, FILE_BEGIN, 10, ERROR_SUCCESS},
      {5, FILE_CURRENT, 15, ERROR_SUCCESS},
      {-20, FILE_END, 80, ERROR_SUCCESS},
      {50, FILE_END, 150, ERROR_SUCCESS},  // past the end is allowed
      {-1, FILE_BEGIN, INVALID_SET_FILE_POINTER, ERROR_NEGATIVE_SEEK},
      {-200, FILE_CURRENT, INVALID_SET_FILE_POINTER, ERROR_NEGATIVE_SEEK},
      {0, 3, INVALID_SET_FILE_POINTER, ERROR_INVALID_PARAMETER},
  };
  for (const auto& move : moves) {
    // With a high half passed, the two halves make one 64-bit distance, so the sign has to be
    // carried up: -20 with a high half of 0 would mean 4294967276 forward. It is set anew for each
    // move because the call also writes the new position's high half into it.
    LONG high = move.distance < 0 ? -1 : 0;
    SetLastError(0xBAD);
    EXPECT_EQ(SetFilePointer(file.Get(), move.distance, &high, move.method), move.result)
        << move.distance << " " << move.method;
    if (move.result == INVALID_SET_FILE_POINTER) {
      EXPECT_EQ(GetLastError(), move.error);
    }
  }
  // A refused move leaves the pointer where it was.
  LONG high = 0;
  EXPECT_EQ(SetFilePointer(file.Get(), 0, &high, FILE_CURRENT), 150u);
}

// A distance that takes the position past the 64-bit range from the current position or the
// end is refused, and the pointer stays.
TEST(FileTransfer, FilePointerPastTheSixtyFourBitRangeIsRefused) {
  TempDir temp;
  temp.WriteFile(W16("seven"), "1234567");
  ScopedHandle file(OpenReadWrite(temp, W16("seven")));
  ASSERT_TRUE(file.Valid());
  LONG high = 0;
  ASSERT_EQ(SetFilePointer(file.Get(), 5, &high, FILE_BEGIN), 5u);
  // From position 5, INT64_MAX - 3 overshoots the range by 2; from the end at 7 it overshoots by
  // 4.
  const int64_t distances[] = {INT64_MAX - 3, INT64_MAX};
  // FILE_BEGIN is left out: measured from 0, both distances are still within the range.
  for (DWORD method : {DWORD{FILE_CURRENT}, DWORD{FILE_END}}) {
    for (int64_t distance : distances) {
      SCOPED_TRACE(std::to_string(method) + " " + std::to_string(distance));
      // The distance is split by hand: INT64_MAX goes in as high 0x7FFFFFFF and low 0xFFFFFFFF,
      // the latter being -1 as a LONG.
      high = static_cast<LONG>(distance >> 32);
      SetLastError(0);
      EXPECT_EQ(SetFilePointer(file.Get(), static_cast<LONG>(static_cast<uint32_t>(distance)), &high, method),
                INVALID_SET_FILE_POINTER);
      // Running over the top is reported with the same error as a move before the start.
      EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NEGATIVE_SEEK));
    }
  }
  high = 0;
  EXPECT_EQ(SetFilePointer(file.Get(), 0, &high, FILE_CURRENT), 5u);
}

// Sparse files above 4 GiB: the high halves of positions and sizes.
TEST(FileTransfer, HighHalvesOfPositionsAndSizes) {
  TempDir temp;
  ScopedHandle file(OpenReadWrite(temp, W16("big")));
  ASSERT_TRUE(file.Valid());
  LONG high = 1;
  // A stale error that a successful move has to clear, as the returned low half equals
  // INVALID_SET_FILE_POINTER.
  SetLastError(0xBAD);
  // 0x1FFFFFFFF: the low half is all ones, which is a valid position, told apart by error 0.
  EXPECT_EQ(SetFilePointer(file.Get(), static_cast<LONG>(0xFFFFFFFF), &high, FILE_BEGIN), 0xFFFFFFFFu);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS));
  EXPECT_EQ(high, 1);
  DWORD done = 0;
  // One byte at 0x1FFFFFFFF makes the size 0x200000000, which is a low half of 0 and a high half
  // of 2.
  ASSERT_TRUE(WriteFile(file.Get(), "z", 1, &done, nullptr));
  DWORD sizeHigh = 0;
  EXPECT_EQ(GetFileSize(file.Get(), &sizeHigh), 0u);
  EXPECT_EQ(sizeHigh, 2u);
  high = 0;
  // The high half is now 0, so this goes back below 4 GiB; the cut that follows drops the size
  // from 8 GiB to 4096 bytes.
  EXPECT_EQ(SetFilePointer(file.Get(), 0x1000, &high, FILE_BEGIN), 0x1000u);
  ASSERT_TRUE(SetEndOfFile(file.Get()));
  EXPECT_EQ(GetFileSize(file.Get(), &sizeHigh), 0x1000u);
  EXPECT_EQ(sizeHigh, 0u);
  file.Reset();
  EXPECT_EQ(std::filesystem::file_size(temp.Native(W16("big"))), 0x1000u);
}

// The file is first cut to the 4 bytes before the pointer. Moving to 6 does not change the size by
// itself; the second SetEndOfFile does, and the two new bytes read as zeros.
TEST(FileTransfer, SetEndOfFileCutsAndExtendsAtThePointer) {
  TempDir temp;
  temp.WriteFile(W16("f"), "0123456789");
  ScopedHandle file(OpenReadWrite(temp, W16("f")));
  ASSERT_TRUE(file.Valid());
  EXPECT_EQ(SetFilePointer(file.Get(), 4, nullptr, FILE_BEGIN), 4u);
  ASSERT_TRUE(SetEndOfFile(file.Get()));
  EXPECT_EQ(GetFileSize(file.Get(), nullptr), 4u);
  EXPECT_EQ(SetFilePointer(file.Get(), 6, nullptr, FILE_BEGIN), 6u);
  ASSERT_TRUE(SetEndOfFile(file.Get()));
  file.Reset();
  // The length is given because the literal would otherwise end at its first zero byte and compare
  // as "0123".
  EXPECT_EQ(temp.ReadFile(W16("f")), std::string("0123\0\0", 6));
}

TEST(FileTransfer, HandlesThatAreNotOpenFilesAreRefused) {
  TempDir temp;
  temp.WriteFile(W16("f"), "x");
  // Closed at once, and nothing is opened afterwards in this test, so its value is not handed out
  // again before the loop uses it.
  HANDLE closed = OpenFile(temp.Join(W16("f")), GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING);
  ASSERT_NE(closed, INVALID_HANDLE_VALUE);
  ASSERT_TRUE(CloseHandle(closed));
  char buffer[1];
  DWORD done = 0, high = 0;
  // The cast gives both elements the type HANDLE; a bare nullptr would leave the list without a
  // common type to deduce.
  for (HANDLE bad : {closed, static_cast<HANDLE>(nullptr)}) {
    SetLastError(0);
    EXPECT_FALSE(CloseHandle(bad));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
    SetLastError(0);
    EXPECT_FALSE(ReadFile(bad, buffer, 1, &done, nullptr));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
    SetLastError(0);
    EXPECT_FALSE(WriteFile(bad, buffer, 1, &done, nullptr));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
    SetLastError(0);
    // Failure shows in a different way here: SetFilePointer and GetFileSize return a reserved
    // value, the other calls FALSE. The error is zeroed before each call so that none can pass on
    // the error of the one before.
    EXPECT_EQ(SetFilePointer(bad, 0, nullptr, FILE_BEGIN), INVALID_SET_FILE_POINTER);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
    SetLastError(0);
    EXPECT_EQ(GetFileSize(bad, &high), INVALID_FILE_SIZE);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
    SetLastError(0);
    EXPECT_FALSE(SetEndOfFile(bad));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  }
}

// Handles opened after a close may take the closed one's place; the closed handle, unless the
// system gave the very same value again, is still refused while the new one works.
TEST(FileTransfer, ClosedHandleStaysRefusedAfterItsPlaceIsTaken) {
  TempDir temp;
  temp.WriteFile(W16("f"), "abc");
  HANDLE closed = OpenFile(temp.Join(W16("f")), GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING);
  ASSERT_NE(closed, INVALID_HANDLE_VALUE);
  ASSERT_TRUE(CloseHandle(closed));
  ScopedHandle reopened(OpenFile(temp.Join(W16("f")), GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING));
  ASSERT_NE(reopened.Get(), INVALID_HANDLE_VALUE);
  char buffer[4];
  DWORD done = 0;
  if (reopened.Get() != closed) {
    SetLastError(0);
    EXPECT_FALSE(ReadFile(closed, buffer, sizeof buffer, &done, nullptr));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  }
  // The buffer holds one byte more than the file, so the read also shows a short count; the string
  // is built from done because nothing terminates the bytes.
  ASSERT_TRUE(ReadFile(reopened.Get(), buffer, sizeof buffer, &done, nullptr));
  EXPECT_EQ(std::string(buffer, done), "abc");
}

}  // namespace
}  // namespace vexa::test
