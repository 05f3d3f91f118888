// Machine and process queries against the Win32 names.
#include <gtest/gtest.h>
#include "platform/Win32.h"
#include "tests/platform/PlatformTestSupport.h"

namespace {

TEST(SystemQuery, SystemInfoDescribesPagesAndProcessors) {
  SYSTEM_INFO info;
  GetSystemInfo(&info);
  EXPECT_GE(info.dwPageSize, 4096u);
  EXPECT_EQ(info.dwPageSize & (info.dwPageSize - 1), 0u);
  EXPECT_EQ(info.dwAllocationGranularity, 65536u);
  EXPECT_GE(info.dwNumberOfProcessors, 1u);
}

TEST(SystemQuery, MemoryStatusIsThe32BitRecord) {
  MEMORYSTATUS status;
  memset(&status, 0, sizeof status);
  GlobalMemoryStatus(&status);
  EXPECT_EQ(sizeof(MEMORYSTATUS), 32u);
  EXPECT_EQ(status.dwLength, 32u);
  EXPECT_LE(status.dwMemoryLoad, 100u);
  EXPECT_GT(status.dwTotalPhys, 0u);
  EXPECT_LE(status.dwAvailPhys, status.dwTotalPhys);
  // A 32-bit program that is not large-address aware sees at most 2 GB - 1.
  EXPECT_LE(status.dwTotalPhys, 0x7FFFFFFFu);
  EXPECT_GT(status.dwTotalVirtual, 0u);
  EXPECT_LE(status.dwTotalVirtual, 0x80000000u);
  EXPECT_LE(status.dwAvailVirtual, status.dwTotalVirtual);
}

TEST(SystemQuery, VersionIsOfTheNtFamily) {
  const DWORD version = GetVersion();
  EXPECT_EQ(version & 0x80000000u, 0u);
  EXPECT_GE(version & 0xFFu, 6u);
}

TEST(SystemQuery, RuntimeStartsWithoutAMultibyteCodePage) {
  // Windows documents 0 for a single-byte code page; Wine reports the ANSI code page itself.
  if (vexa::test::RunningOnWine()) GTEST_SKIP() << "Wine gives the ANSI code page";
  EXPECT_EQ(_getmbcp(), 0);
}

TEST(SystemQuery, PlainEnvironmentIsEnglish) { EXPECT_EQ(GetSystemDefaultLangID(), 0x0409); }
TEST(LocaleEnglishSystem, DefaultLanguage) { EXPECT_EQ(GetSystemDefaultLangID(), 0x0409); }
TEST(LocaleRussianSystem, DefaultLanguage) { EXPECT_EQ(GetSystemDefaultLangID(), 0x0419); }
TEST(LocaleGreekSystem, DefaultLanguage) { EXPECT_EQ(GetSystemDefaultLangID(), 0x0408); }
TEST(LocaleThaiSystem, DefaultLanguage) { EXPECT_EQ(GetSystemDefaultLangID(), 0x041E); }

}  // namespace
