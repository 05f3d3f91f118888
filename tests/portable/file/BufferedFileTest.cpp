// The buffered Windows file: lazy opening, zero-filled reads, seeks, sizes, truncation,
// deletion, the temporary variant, the drive query and the refusal of bad arguments.

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include "platform/Win32.h"
#include "portable/file/CPortableWinPFile.h"
#include "portable/file/CPortableWinPTmpPFile.h"
#include "tests/portable/file/FileTestSupport.h"

namespace {
using vexa::test::InstalledReporter;
using vexa::test::TempDir;
using vexa::test::WString;

// GoogleTest builds a new fixture for each test, so the same short names can be used again without
// one test seeing another's files.
class BufferedFile : public ::testing::Test {
 protected:
  WString Path(const wchar16* name) const { return m_dir.Join(name); }
  TempDir m_dir;
};

TEST_F(BufferedFile, MissingFileFailsOnlyAtFirstRead) {
  CPortableWinPFile file(Path(W16("missing")).c_str(), PFILE_OPEN_READ, nullptr);
  EXPECT_EQ(file.GetError(), 0);
  char buffer[4];
  // The count starts at 9 so that the zero checked below must come from the failed Read.
  uint32_t read = 9;
  EXPECT_EQ(file.Read(buffer, 4, &read), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(read, 0u);
  EXPECT_EQ(file.GetError(), ERROR_FILE_NOT_FOUND);
}

TEST_F(BufferedFile, ReadZeroFillsAndStopsAtEnd) {
  m_dir.WriteFile(W16("f"), "abcdef");
  CPortableWinPFile file(Path(W16("f")).c_str(), PFILE_OPEN_READ, nullptr);
  char buffer[10];
  std::memset(buffer, 'x', sizeof buffer);
  uint32_t read = 0;
  // Eight bytes are asked of a six-byte file: six are read, bytes 6 and 7 are zeroed, and bytes 8
  // and 9 lie outside the request and keep their x. The next read starts at the end and still
  // succeeds, with a count of 0 and all four requested bytes zeroed.
  ASSERT_EQ(file.Read(buffer, 8, &read), 0);
  EXPECT_EQ(read, 6u);
  EXPECT_EQ(std::string(buffer, 10), std::string("abcdef\0\0xx", 10));
  std::memset(buffer, 'x', sizeof buffer);
  ASSERT_EQ(file.Read(buffer, 4, &read), 0);
  EXPECT_EQ(read, 0u);
  EXPECT_EQ(std::string(buffer, 5), std::string("\0\0\0\0x", 5));
}

TEST_F(BufferedFile, SeekOrigins) {
  m_dir.WriteFile(W16("f"), "0123456789");
  InstalledReporter installed;
  CPortableWinPFile file(Path(W16("f")).c_str(), PFILE_OPEN_READ, &installed.reporter);
  struct Step {
    int32_t origin;
    int64_t offset;
    int32_t status;
    uint64_t position;
  };
  // The steps share one file of ten bytes, so their order matters. PFILE_SEEK_NONE ignores its 99
  // and stays at 4, then 4 + 3 gives 7 and 10 - 2 gives 8. The two unknown origins leave 8 in
  // place. Seeking to 10 + 5 = 15, past the end, is allowed, and the final negative seek keeps the
  // position before it.
  const Step steps[] = {
      {PFILE_SEEK_BEGIN, 4, 0, 4},       {PFILE_SEEK_NONE, 99, 0, 4},     {PFILE_SEEK_CURRENT, 3, 0, 7},
      {PFILE_SEEK_END, -2, 0, 8},        {4, 1, PFILE_ERROR_SEEK_ORIGIN, 8}, {-1, 1, PFILE_ERROR_SEEK_ORIGIN, 8},
      {PFILE_SEEK_END, 5, 0, 15},        {PFILE_SEEK_BEGIN, 0xFFFFFFFFll, 0, 0xFFFFFFFFull},
      {PFILE_SEEK_BEGIN, -1, ERROR_NEGATIVE_SEEK, 0xFFFFFFFFull},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(std::to_string(step.origin) + " " + std::to_string(step.offset));
    EXPECT_EQ(file.Seek(step.origin, step.offset), step.status);
    uint64_t position = 0;
    ASSERT_EQ(file.GetPosition(&position), 0);
    EXPECT_EQ(position, step.position);
  }
  // Only the negative seek failed; a position whose low word is all ones is no failure.
  ASSERT_EQ(installed.reporter.records.size(), 1u);
  EXPECT_EQ(installed.reporter.records[0].line, 454);
  EXPECT_EQ(installed.reporter.records[0].code, ERROR_NEGATIVE_SEEK);
  // A null pointer is accepted here and in GetSize, unlike the null buffers and counts that Read
  // and Write refuse.
  EXPECT_EQ(file.GetPosition(nullptr), 0);
}

TEST_F(BufferedFile, SizeOfClosedWriteFileNeitherTruncatesNorOpens) {
  m_dir.WriteFile(W16("f"), "hello");
  CPortableWinPFile file(Path(W16("f")).c_str(), PFILE_OPEN_WRITE, nullptr);
  uint64_t size = 0;
  ASSERT_EQ(file.GetSize(&size), 0);
  EXPECT_EQ(size, 5u);
  EXPECT_EQ(file.GetSize(nullptr), 0);
  // This check has to precede the Read below, whose write open would empty the file; the five
  // bytes show that asking for the size did not do so.
  EXPECT_EQ(m_dir.ReadFile(W16("f")), "hello");
  // Still a write-only file: reading is refused by the system, after the write open that
  // recreates the file.
  char buffer[2];
  uint32_t read = 0;
  EXPECT_EQ(file.Read(buffer, 2, &read), ERROR_ACCESS_DENIED);
}

TEST_F(BufferedFile, TruncateOnlyCutsAnOpenFile) {
  m_dir.WriteFile(W16("f"), "0123456789");
  CPortableWinPFile file(Path(W16("f")).c_str(), PFILE_OPEN_READWRITE, nullptr);
  // Nothing has opened the file yet, so Truncate succeeds and changes nothing. The Seek below
  // opens it, and the second Truncate then cuts at position 3, leaving 012.
  EXPECT_EQ(file.Truncate(), 0);
  EXPECT_EQ(m_dir.ReadFile(W16("f")), "0123456789");
  ASSERT_EQ(file.Seek(PFILE_SEEK_BEGIN, 3), 0);
  EXPECT_EQ(file.Truncate(), 0);
  ASSERT_EQ(file.Close(), 0);
  EXPECT_EQ(m_dir.ReadFile(W16("f")), "012");
}

TEST_F(BufferedFile, WriteOpenRecreatesAfterClose) {
  CPortableWinPFile file(Path(W16("f")).c_str(), PFILE_OPEN_WRITE, nullptr);
  uint32_t written = 0;
  ASSERT_EQ(file.Write("first-long", 10, &written), 0);
  ASSERT_EQ(file.Close(), 0);
  // Writing after Close opens the file again, and a write open starts from an empty file. Had the
  // old ten bytes been kept, the result would be secondlong.
  ASSERT_EQ(file.Write("second", 6, &written), 0);
  ASSERT_EQ(file.Close(), 0);
  EXPECT_EQ(m_dir.ReadFile(W16("f")), "second");
}

TEST_F(BufferedFile, DeleteClosesAndRemoves) {
  CPortableWinPFile file(Path(W16("f")).c_str(), PFILE_OPEN_READWRITE, nullptr);
  uint32_t written = 0;
  ASSERT_EQ(file.Write("x", 1, &written), 0);
  // The file is still open from the Write, so Delete has to close its handle first. The object
  // stays usable, and a second Delete returns the system's code for a missing file.
  EXPECT_EQ(file.Delete(), 0);
  EXPECT_FALSE(m_dir.Exists(W16("f")));
  EXPECT_EQ(file.Delete(), ERROR_FILE_NOT_FOUND);
}

TEST_F(BufferedFile, TemporaryDeletesItselfButNotThroughItsClone) {
  const WString path = Path(W16("tmp"));
  // Declared outside the block so that the clone outlives the temporary file. The caller owns what
  // Clone returns.
  std::unique_ptr<PFile> clone;
  {
    CPortableWinPTmpPFile temp(path.c_str(), PFILE_OPEN_WRITE, nullptr);
    uint32_t written = 0;
    ASSERT_EQ(temp.Write("abc", 3, &written), 0);
    clone.reset(temp.Clone());
    ASSERT_NE(dynamic_cast<CPortableWinPFile*>(clone.get()), nullptr);
    // The clone is a plain file, not a temporary one, which is why destroying it leaves the disk
    // alone.
    EXPECT_EQ(dynamic_cast<CPortableWinPTmpPFile*>(clone.get()), nullptr);
    EXPECT_TRUE(m_dir.Exists(W16("tmp")));
  }
  EXPECT_FALSE(m_dir.Exists(W16("tmp")));
  // The file is made anew so that the clone's destruction would have something to delete if it did
  // behave like the temporary.
  m_dir.WriteFile(W16("tmp"), "again");
  clone.reset();
  EXPECT_TRUE(m_dir.Exists(W16("tmp"))) << "destroying the clone deleted the file";
}

TEST_F(BufferedFile, NullPointersAreRefusedWithoutSideEffects) {
  m_dir.WriteFile(W16("f"), "data");
  CPortableWinPFile file(Path(W16("f")).c_str(), PFILE_OPEN_READWRITE, nullptr);
  char buffer[4];
  uint32_t count = 0;
  EXPECT_EQ(file.Read(nullptr, 4, &count), PFILE_ERROR_PRECONDITION);
  EXPECT_EQ(file.Read(buffer, 4, nullptr), PFILE_ERROR_PRECONDITION);
  EXPECT_EQ(file.Write(nullptr, 4, &count), PFILE_ERROR_PRECONDITION);
  EXPECT_EQ(file.Write("abcd", 4, nullptr), PFILE_ERROR_PRECONDITION);
  // This differs from an invalid open type or a system failure, both of which GetError does return
  // afterwards.
  EXPECT_EQ(file.GetError(), 0) << "precondition codes are not stored";
  EXPECT_EQ(m_dir.ReadFile(W16("f")), "data");
}

TEST_F(BufferedFile, InvalidOpenTypesAndFolders) {
  m_dir.MakeDir(W16("folder"));
  struct Case {
    const wchar16* name;
    int32_t openType;
    int32_t status;
  };
  const Case cases[] = {
      {W16("f"), 0, PFILE_ERROR_OPEN_TYPE},
      {W16("f"), 4, PFILE_ERROR_OPEN_TYPE},
      {W16("f"), -3, PFILE_ERROR_OPEN_TYPE},
      {W16("folder"), PFILE_OPEN_READ, ERROR_ACCESS_DENIED},
      {W16("folder"), PFILE_OPEN_READWRITE, ERROR_ACCESS_DENIED},
  };
  InstalledReporter installed;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.openType));
    CPortableWinPFile file(Path(c.name).c_str(), c.openType, GetPortableErrorReporter());
    char buffer[4];
    uint32_t read = 0;
    EXPECT_EQ(file.Read(buffer, 4, &read), c.status);
    // Seek needs an open file too, so it fails with the same code as the Read before it.
    EXPECT_EQ(file.Seek(PFILE_SEEK_BEGIN, 0), c.status);
    EXPECT_EQ(file.GetError(), c.status);
  }
  // An invalid type is refused before anything is created on disk.
  EXPECT_FALSE(m_dir.Exists(W16("f")));
  EXPECT_TRUE(std::filesystem::is_directory(m_dir.Native(W16("folder"))));
}

TEST_F(BufferedFile, DriveLetterOfPathOrWorkingDirectory) {
  WCHAR current[1040] = {};
  ASSERT_GT(GetCurrentDirectoryW(1039, current), 0u);
  // The last three cases expect the working directory's letter, so the test needs a working
  // directory that starts with a drive.
  ASSERT_EQ(current[1], W16(':'));
  struct Case {
    const wchar16* path;
    int32_t type;
    wchar16 letter;
  };
  // A letter in the path is returned as written, so d stays lower case. Relative, network and
  // empty paths carry none and fall back to the working directory.
  const Case cases[] = {
      {W16("C:\\dir\\f.txt"), PFILE_DRIVE_LETTER, W16('C')},
      {W16("d:\\x"), PFILE_DRIVE_LETTER, W16('d')},
      {W16("q:"), PFILE_DRIVE_LETTER, W16('q')},
      {W16("relative\\f.txt"), PFILE_DRIVE_LETTER, current[0]},
      {W16("\\\\server\\share\\f"), PFILE_DRIVE_LETTER, current[0]},
      {W16(""), PFILE_DRIVE_LETTER, current[0]},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(vexa::test::ToUtf8(c.path));
    CPortableWinPFile file(c.path, PFILE_OPEN_READ, nullptr);
    const PFileDrive drive = file.GetDrive();
    EXPECT_EQ(drive.type, c.type);
    EXPECT_EQ(drive.letter, c.letter);
  }
}

// A file class that keeps the interface's own drive query and cannot measure its size.
class SizelessFile : public PFile {
 public:
  PFile* Clone() override { return nullptr; }
  int32_t Write(const void*, uint32_t, uint32_t*) override { return 0; }
  int32_t Read(void*, uint32_t, uint32_t*) override { return 0; }
  int32_t GetError() override { return 0; }
  int32_t GetPosition(uint64_t*) override { return 0; }
  int32_t Seek(int32_t, int64_t) override { return 0; }
  int32_t Close() override { return 0; }
  const wchar16* GetPath() override { return W16(""); }
  // A size is stored although the call fails, so GetLength must go by the status; trusting the
  // value would give 123.
  int32_t GetSize(uint64_t* size) override {
    *size = 123;
    return ERROR_ACCESS_DENIED;
  }
  int32_t Truncate() override { return 0; }
  int32_t Delete() override { return 0; }
};

TEST(FileInterface, DefaultDriveIsUnknownAndUnreadableLengthIsAllOnes) {
  SizelessFile file;
  const PFileDrive drive = file.GetDrive();
  EXPECT_EQ(drive.type, PFILE_DRIVE_UNKNOWN);
  EXPECT_EQ(drive.letter, 0);
  // All ones marks a length that could not be read, since zero would look like an empty file.
  EXPECT_EQ(file.GetLength(), UINT64_MAX);

  TempDir dir;
  dir.WriteFile(W16("f"), "1234567");
  CPortableWinPFile real(dir.Join(W16("f")).c_str(), PFILE_OPEN_READ, nullptr);
  EXPECT_EQ(real.GetLength(), 7u);
  CPortableWinPFile missing(dir.Join(W16("none")).c_str(), PFILE_OPEN_READ, nullptr);
  EXPECT_EQ(missing.GetLength(), UINT64_MAX);
}

}  // namespace
