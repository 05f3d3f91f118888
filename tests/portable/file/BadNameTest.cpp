// Paths the system cannot or will not open: too long, a lone surrogate, characters no
// file name may hold, a folder. Both implementations return exactly the code the system
// gives for the same open, make nothing on disk, and do not crash.

#include <gtest/gtest.h>

#include "platform/Win32.h"
#include "portable/file/CPortableFile.h"
#include "tests/portable/file/FileTestSupport.h"

namespace {
using vexa::test::InstalledReporter;
using vexa::test::TempDir;
using vexa::test::WString;

// The code CreateFileW gives for a read-write open of path, or 0 when it succeeds (the file
// it made is removed again).
int32_t SystemOpenCode(const WString& path) {
  const HANDLE handle = CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return static_cast<int32_t>(GetLastError());
  CloseHandle(handle);
  DeleteFileW(path.c_str());
  return 0;
}

TEST(BadName, OpensFailWithTheSystemsCode) {
  TempDir dir;
  dir.MakeDir(W16("folder"));
  const WString loneSurrogate = dir.Join(WString(W16("bad")) + static_cast<wchar16>(0xD800) + W16(".bin"));
  const struct {
    const char* name;
    WString path;
  } cases[] = {
      {"TooLong", dir.Join(WString(3000, W16('n')))},
      {"LongComponentChain", dir.Join([] {
         WString chain;
         for (int i = 0; i < 200; ++i) chain += W16("abcdefghij\\");
         return chain + W16("f");
       }())},
      {"Wildcard", dir.Join(W16("a*b"))},
      {"AngleBrackets", dir.Join(W16("a<b>"))},
      {"Folder", dir.Join(W16("folder"))},
      {"LoneSurrogate", loneSurrogate},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const int32_t expected = SystemOpenCode(c.path);
    if (expected == 0) {
      // This system accepts the name (a lone surrogate is a valid name on some); then the
      // file layer must accept it as well.
      for (int32_t mode : {int32_t{PFILE_MODE_READWRITE}, int32_t{PFILE_MODE_READWRITE | PFILE_MODE_UNBUFFERED}}) {
        CPortableFile file(c.path.c_str(), mode);
        uint32_t written = 0;
        EXPECT_EQ(file.Write("x", 1, &written), 0);
        EXPECT_EQ(file.Delete(), 0);
      }
      continue;
    }
    InstalledReporter installed;
    for (int32_t mode : {int32_t{PFILE_MODE_READWRITE}, int32_t{PFILE_MODE_READWRITE | PFILE_MODE_UNBUFFERED}}) {
      SCOPED_TRACE(mode);
      CPortableFile file(c.path.c_str(), mode);
      uint32_t count = 0;
      EXPECT_EQ(file.Write("x", 1, &count), expected);
      EXPECT_EQ(count, 0u);
      // Neither kind has opened the file, so a read tries the open again and fails the same way.
      char buffer[2];
      EXPECT_EQ(file.Read(buffer, 2, &count), expected);
      EXPECT_EQ(file.GetStatus(), expected);
    }
    EXPECT_FALSE(installed.reporter.records.empty());
    for (const auto& record : installed.reporter.records) EXPECT_EQ(record.code, expected);
  }
  // Nothing but the folder was made.
  int entries = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir.Native())) {
    (void)entry;
    ++entries;
  }
  EXPECT_EQ(entries, 1);
}

}  // namespace
