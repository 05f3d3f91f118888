#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include "platform/Win32.h"
#include "portable/SystemQueries.h"
#include "tests/support/TestSupport.h"

using vexa::test::ToUtf8;
using vexa::test::TempDir;

namespace {

bool EndsWithLineEnd(const CBasicString& text) {
  const int32_t n = text.GetCharCount();
  return n >= 2 && text.GetString()[n - 2] == W16('\r') && text.GetString()[n - 1] == W16('\n');
}

TEST(SystemMemory, FieldsOfTheMemoryStatus) {
  const uint32_t total = GetTotalPhysicalMemory();
  EXPECT_GT(total, 0u);
  EXPECT_LE(GetAvailablePhysicalMemory(), total);
  const double load = GetMemoryLoad();
  EXPECT_GE(load, 0.0);
  EXPECT_LE(load, 100.0);
  EXPECT_EQ(load, std::floor(load));
}

TEST(SystemVersion, BytesOfTheVersionValue) {
  int32_t major = -1;
  int32_t minor = -1;
  GetOSVersion(major, minor);
  const DWORD version = GetVersion();
  EXPECT_EQ(major, static_cast<int32_t>(version & 0xFF));
  EXPECT_EQ(minor, static_cast<int32_t>((version >> 8) & 0xFF));
  EXPECT_GE(major, 5);
  EXPECT_TRUE(IsWindowsNT());
}

TEST(SystemErrors, TextOfTheLastError) {
  TempDir dir;
  const HANDLE handle = CreateFileW(dir.Join(W16("missing.bin")).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_EQ(handle, INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastSystemError(), static_cast<uint32_t>(ERROR_FILE_NOT_FOUND));
  const CBasicString notFound = GetLastErrorText();
  EXPECT_TRUE(EndsWithLineEnd(notFound)) << ToUtf8(notFound.GetString());
  EXPECT_GT(notFound.GetCharCount(), 2);
  EXPECT_EQ(GetLastSystemError(), static_cast<uint32_t>(ERROR_FILE_NOT_FOUND)) << "reading the text keeps the code";

  SetLastError(ERROR_SUCCESS);
  const CBasicString success = GetLastErrorText();
  EXPECT_TRUE(EndsWithLineEnd(success)) << ToUtf8(success.GetString());
  EXPECT_NE(ToUtf8(success.GetString()), ToUtf8(notFound.GetString()));

  SetLastError(0x2FFFFFFF);  // no message for this code
  EXPECT_EQ(GetLastErrorText().GetCharCount(), 0);
}

TEST(SystemSleep, WaitsAtLeastTheTime) {
  // Measured with the standard steady clock: the tick counter's granularity is too coarse.
  const auto before = std::chrono::steady_clock::now();
  SleepMilliseconds(30);
  EXPECT_GE(std::chrono::steady_clock::now() - before, std::chrono::milliseconds(29));
}

// Windows documents 0 from _getmbcp for a single-byte code page; Wine's C runtime reports the
// code page's number instead (1252 on an English system), so there the multibyte test always
// answers yes. Known difference: the English case is skipped where it shows.
bool RuntimeNumbersSingleByteCodePage() {
#if defined(_WIN32)
  CPINFO info;
  const int codePage = _getmbcp();
  return codePage != 0 && GetCPInfo(codePage, &info) && info.MaxCharSize == 1;
#else
  return false;
#endif
}

TEST(LocaleEnglishCodePage, LatinSystem) {
  if (RuntimeNumbersSingleByteCodePage()) GTEST_SKIP() << "C runtime reports code page " << _getmbcp();
  EXPECT_FALSE(IsNonLatinCodePage());
}
TEST(LocaleRussianCodePage, NonLatinSystem) { EXPECT_TRUE(IsNonLatinCodePage()); }
TEST(LocaleGreekCodePage, NonLatinSystem) { EXPECT_TRUE(IsNonLatinCodePage()); }
TEST(LocaleThaiCodePage, NonLatinSystem) { EXPECT_TRUE(IsNonLatinCodePage()); }

}  // namespace
