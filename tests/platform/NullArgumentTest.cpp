// Null pointers that Windows would fault on get an error from the native layer instead.
// (Not run under Wine, where several of these calls crash the process.)
#if !defined(_WIN32)
#include <gtest/gtest.h>
#include <cerrno>
#include "platform/Win32.h"

namespace {

TEST(NullArguments, TimeConversionsFailWithInvalidParameter) {
  FILETIME ft{};
  SYSTEMTIME st{};
  const struct {
    const char* what;
    BOOL (*call)(FILETIME*, SYSTEMTIME*);
  } cases[] = {
      {"FileTimeToSystemTime, no input", [](FILETIME*, SYSTEMTIME* s) { return FileTimeToSystemTime(nullptr, s); }},
      {"FileTimeToSystemTime, no output", [](FILETIME* f, SYSTEMTIME*) { return FileTimeToSystemTime(f, nullptr); }},
      {"SystemTimeToFileTime, no input", [](FILETIME* f, SYSTEMTIME*) { return SystemTimeToFileTime(nullptr, f); }},
      {"FileTimeToLocalFileTime, no output", [](FILETIME* f, SYSTEMTIME*) { return FileTimeToLocalFileTime(f, nullptr); }},
      {"LocalFileTimeToFileTime, no input", [](FILETIME* f, SYSTEMTIME*) { return LocalFileTimeToFileTime(nullptr, f); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SetLastError(0);
    EXPECT_FALSE(c.call(&ft, &st));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  }
}

TEST(NullArguments, RuntimeAndShellRefuseThem) {
  errno = 0;
  EXPECT_EQ(_mktime64(nullptr), -1);
  EXPECT_EQ(errno, EINVAL);
  EXPECT_EQ(_localtime64_s(nullptr, nullptr), EINVAL);
  EXPECT_EQ(SHGetMalloc(nullptr), E_INVALIDARG);
  SetLastError(0);
  EXPECT_EQ(FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM, nullptr, 2, 0, nullptr, 100, nullptr), 0u);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  GetSystemInfo(nullptr);  // no record, nothing written, no fault
  GlobalMemoryStatus(nullptr);
  EXPECT_EQ(GetTempPathW(10, nullptr), GetTempPathW(0, nullptr));
}

}  // namespace
#endif
