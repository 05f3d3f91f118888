// The unbuffered file's logical size and its trimming on close must never cost data: a size
// query leaves the file as it is, the logical size comes from the first open that succeeds,
// and the close cuts only the sector padding of the object's own writes.

#include <gtest/gtest.h>

#include "portable/file/CPortableFile.h"
#include "portable/file/CPortableUnBufWinPFile.h"
#include "tests/portable/file/FileTestSupport.h"

namespace {
using vexa::test::PatternBytes;
using vexa::test::TempDir;
using vexa::test::WString;

// Another handle that holds the file without sharing it, as a second program would.
class HeldFile {
 public:
  explicit HeldFile(const WString& path)
      : m_handle(CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                             FILE_ATTRIBUTE_NORMAL, nullptr)) {}
  ~HeldFile() { Release(); }
  bool Held() const { return m_handle != INVALID_HANDLE_VALUE; }
  void Release() {
    if (Held()) CloseHandle(m_handle);
    m_handle = INVALID_HANDLE_VALUE;
  }

 private:
  HANDLE m_handle;
};

class UnbufferedLength : public ::testing::Test {
 protected:
  void SetUp() override { m_dir.WriteFile(kName, m_original); }

  const WString kName = W16("data.bin");
  const std::string m_original = PatternBytes(1000, 21);
  TempDir m_dir;
  const WString m_path = m_dir.Join(kName);
};

// Made while another handle holds the file: the open fails with the sharing code, and once
// the file is free the size query reports the file and leaves all of it.
TEST_F(UnbufferedLength, SizeQueryAfterAFailedOpenKeepsTheFile) {
  HeldFile held(m_path);
  ASSERT_TRUE(held.Held());
  CPortableUnBufWinPFile file(m_path.c_str(), PFILE_OPEN_READWRITE, 0, nullptr);
  EXPECT_EQ(file.GetError(), static_cast<int32_t>(ERROR_SHARING_VIOLATION));
  held.Release();

  uint64_t size = 0;
  ASSERT_EQ(file.GetSize(&size), 0);
  EXPECT_EQ(size, 1000u);
  EXPECT_EQ(m_dir.ReadFile(kName), m_original) << "the size query changed the file";

  // The logical size is the file's, so everything reads back and the close cuts nothing.
  std::string back(1200, '\0');
  uint32_t read = 0;
  ASSERT_EQ(file.Read(&back[0], 1200, &read), 0);
  EXPECT_EQ(read, 1000u);
  EXPECT_EQ(back.substr(0, read), m_original);
  ASSERT_EQ(file.Close(), 0);
  EXPECT_EQ(m_dir.ReadFile(kName), m_original);
}

// After the close another writer makes the file longer: the size query reports it as it is,
// and a later write and close through this object keep the other writer's bytes.
TEST_F(UnbufferedLength, GrowthByAnotherWriterSurvivesSizeQueryAndClose) {
  CPortableUnBufWinPFile file(m_path.c_str(), PFILE_OPEN_READWRITE, 0, nullptr);
  ASSERT_EQ(file.GetError(), 0);
  ASSERT_EQ(file.Close(), 0);
  const std::string grown = PatternBytes(2000, 22);
  m_dir.WriteFile(kName, grown);

  uint64_t size = 0;
  ASSERT_EQ(file.GetSize(&size), 0);
  EXPECT_EQ(size, 2000u);
  EXPECT_EQ(m_dir.ReadFile(kName), grown) << "the size query cut the file";

  uint32_t written = 0;
  ASSERT_EQ(file.Write("0123456789", 10, &written), 0);
  ASSERT_EQ(file.Close(), 0);
  EXPECT_EQ(m_dir.ReadFile(kName), "0123456789" + grown.substr(10));
}

// The sector padding of the object's own writes past the end still goes at the close.
TEST_F(UnbufferedLength, OwnPaddingIsStillTrimmed) {
  CPortableUnBufWinPFile file(m_path.c_str(), PFILE_OPEN_READWRITE, 0, nullptr);
  ASSERT_EQ(file.Seek(PFILE_SEEK_END, 0), 0);
  uint32_t written = 0;
  ASSERT_EQ(file.Write("end", 3, &written), 0);
  ASSERT_EQ(file.Close(), 0);
  EXPECT_EQ(m_dir.ReadFile(kName), m_original + "end");
}

// The same through the facade, as a caller of the file layer meets it.
TEST_F(UnbufferedLength, FacadeMadeWhileLockedWritesWithoutCuttingTheFile) {
  HeldFile held(m_path);
  ASSERT_TRUE(held.Held());
  CPortableFile file(m_path.c_str(), PFILE_MODE_READWRITE | PFILE_MODE_UNBUFFERED);
  EXPECT_EQ(file.GetStatus(), static_cast<int32_t>(ERROR_SHARING_VIOLATION));
  held.Release();

  uint32_t written = 0;
  ASSERT_EQ(file.Write("0123456789", 10, &written), 0);
  EXPECT_EQ(written, 10u);
  ASSERT_EQ(file.Close(), 0);
  EXPECT_EQ(m_dir.ReadFile(kName), "0123456789" + m_original.substr(10));
}

// A reader made before its file exists fails with the system's code until the file is
// there, then reads it (it does not report an empty file for ever).
TEST_F(UnbufferedLength, ReaderMadeBeforeTheFileRetriesTheOpen) {
  const WString later = m_dir.Join(W16("later.bin"));
  CPortableUnBufWinPFile file(later.c_str(), PFILE_OPEN_READ, 0, nullptr);
  EXPECT_EQ(file.GetError(), static_cast<int32_t>(ERROR_FILE_NOT_FOUND));
  char buffer[16] = {};
  uint32_t read = 99;
  EXPECT_EQ(file.Read(buffer, sizeof buffer, &read), static_cast<int32_t>(ERROR_FILE_NOT_FOUND));
  EXPECT_EQ(read, 0u);

  m_dir.WriteFile(W16("later.bin"), "now it is here");
  ASSERT_EQ(file.Read(buffer, sizeof buffer, &read), 0);
  EXPECT_EQ(std::string(buffer, read), "now it is here");
}

}  // namespace
