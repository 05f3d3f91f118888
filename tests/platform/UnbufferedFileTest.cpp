// Handles opened with FILE_FLAG_NO_BUFFERING: whole sectors at sector offsets from
// sector-aligned memory, else ERROR_INVALID_PARAMETER.
#include <gtest/gtest.h>

#include <cstring>

#include "tests/platform/PlatformTestSupport.h"

namespace vexa::test {
namespace {

// Checks unbuffered reads and writes against a small file whose length is deliberately not a whole
// number of sectors. SetUp asks for the sector size of the scratch volume and scales the file to
// it, and the tests derive their valid counts and offsets from m_sector, so they hold for sectors
// of 512 to 4096 bytes. Transfers go through the shared g_buffer, while expected contents come
// from m_content.
constexpr DWORD kMaxSector = 4096;
// Aligned to the largest sector size SetUp accepts, which also aligns it for the smaller powers of
// two. Adding 8 to its address is then sure to misalign it.
alignas(kMaxSector) char g_buffer[4 * kMaxSector];

class UnbufferedFile : public ::testing::Test {
 protected:
  void SetUp() override {
    m_sector = VolumeSectorSize(m_temp);
    // A fatal failure in SetUp keeps the test body from running, so a sector too large for
    // g_buffer never reaches a transfer.
    ASSERT_GE(m_sector, 512u);
    ASSERT_LE(m_sector, kMaxSector);
    m_content.resize(m_sector * 5 / 2);
    // The pattern repeats after 26 bytes, which divides no power of two, so neighbouring sectors
    // differ. With 512-byte sectors the second one starts with 's', since 512 % 26 is 18.
    for (size_t i = 0; i < m_content.size(); ++i) m_content[i] = static_cast<char>('a' + i % 26);
    m_temp.WriteFile(W16("data"), m_content);
  }
  HANDLE Open(DWORD access) {
    return OpenFile(m_temp.Join(W16("data")), access, 0, OPEN_EXISTING,
                    FILE_FLAG_NO_BUFFERING | FILE_ATTRIBUTE_NORMAL);
  }
  TempDir m_temp;
  DWORD m_sector = 0;
  std::string m_content;  // two and a half sectors
};

TEST_F(UnbufferedFile, AlignedReadsGoThroughAndStopAtTheEnd) {
  ScopedHandle file(Open(GENERIC_READ));
  ASSERT_TRUE(file.Valid()) << GetLastError();
  DWORD got = 0;
  ASSERT_TRUE(ReadFile(file.Get(), g_buffer, 2 * m_sector, &got, nullptr)) << GetLastError();
  EXPECT_EQ(got, 2 * m_sector);
  EXPECT_EQ(std::string(g_buffer, got), m_content.substr(0, got));
  // The request still has to be for whole sectors although half a sector is left. With 512-byte
  // sectors the file has 1280 bytes, and this read returns the last 256.
  ASSERT_TRUE(ReadFile(file.Get(), g_buffer, 2 * m_sector, &got, nullptr)) << GetLastError();
  EXPECT_EQ(got, m_sector / 2);
  EXPECT_EQ(std::string(g_buffer, got), m_content.substr(2 * m_sector));
  // The short read left the pointer unaligned; at an aligned offset past the end: 0 bytes.
  ASSERT_EQ(SetFilePointer(file.Get(), static_cast<LONG>(3 * m_sector), nullptr, FILE_BEGIN), 3 * m_sector);
  ASSERT_TRUE(ReadFile(file.Get(), g_buffer, m_sector, &got, nullptr)) << GetLastError();
  EXPECT_EQ(got, 0u);
}

// Known difference: Wine does not enforce the sector rule that Windows documents.
TEST_F(UnbufferedFile, MisalignedTransfersAreRefused) {
  if (RunningOnWine()) GTEST_SKIP() << "Wine accepts misaligned unbuffered transfers";
  // Each case breaks one of the three rules and keeps the other two, so a refusal can be traced to
  // that rule.
  const struct {
    const char* what;
    DWORD offset, count, bufferOffset;
  } cases[] = {
      {"count not whole sectors", 0, 100, 0},
      {"buffer not aligned", 0, m_sector, 8},
      {"offset not aligned", m_sector / 2, m_sector, 0},
  };
  for (const auto& c : cases) {
    for (const DWORD access : {DWORD(GENERIC_READ), DWORD(GENERIC_WRITE)}) {
      ScopedHandle file(Open(access));
      ASSERT_TRUE(file.Valid()) << GetLastError();
      ASSERT_EQ(SetFilePointer(file.Get(), static_cast<LONG>(c.offset), nullptr, FILE_BEGIN), c.offset);
      // Starts at a non-zero value so that the later check for 0 proves the failed call reset the
      // count.
      DWORD done = 5;
      SetLastError(0);
      const BOOL ok = access == GENERIC_READ
                          ? ReadFile(file.Get(), g_buffer + c.bufferOffset, c.count, &done, nullptr)
                          : WriteFile(file.Get(), g_buffer + c.bufferOffset, c.count, &done, nullptr);
      EXPECT_FALSE(ok) << c.what;
      EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER)) << c.what;
      EXPECT_EQ(done, 0u) << c.what;
    }
  }
  // The refused writes must have left the file as it was.
  EXPECT_EQ(m_temp.ReadFile(W16("data")), m_content);
}

TEST_F(UnbufferedFile, AlignedWritesReplaceWholeSectors) {
  ScopedHandle file(Open(GENERIC_READ | GENERIC_WRITE));
  ASSERT_TRUE(file.Valid()) << GetLastError();
  std::memset(g_buffer, 'Z', m_sector);
  ASSERT_EQ(SetFilePointer(file.Get(), static_cast<LONG>(m_sector), nullptr, FILE_BEGIN), m_sector);
  DWORD done = 0;
  ASSERT_TRUE(WriteFile(file.Get(), g_buffer, m_sector, &done, nullptr)) << GetLastError();
  EXPECT_EQ(done, m_sector);
  // The handle is closed before the file is read back by name.
  file.Reset();
  std::string expected = m_content;
  // Just the middle sector changes. The first sector, the half sector at the end and the file's
  // length must survive.
  expected.replace(m_sector, m_sector, std::string(m_sector, 'Z'));
  EXPECT_EQ(m_temp.ReadFile(W16("data")), expected);
}

}  // namespace
}  // namespace vexa::test
