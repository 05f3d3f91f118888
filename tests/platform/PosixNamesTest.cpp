// Entries only POSIX can make: names with characters Windows forbids or bytes that are not
// UTF-8, symbolic links, and birth times (native build only).
#if !defined(_WIN32)
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <fstream>

#include "tests/platform/PlatformTestSupport.h"

namespace vexa::test {
namespace {

// Every name a folder listing reports, "." and ".." left out.
std::vector<WIN32_FIND_DATAW> ListEntries(const TempDir& temp) {
  std::vector<WIN32_FIND_DATAW> entries;
  WIN32_FIND_DATAW data;
  HANDLE search = FindFirstFileW(temp.Join(W16("*")).c_str(), &data);
  if (search == INVALID_HANDLE_VALUE) return entries;
  do {
    const WString name = data.cFileName;
    if (name != W16(".") && name != W16("..")) entries.push_back(data);
  } while (FindNextFileW(search, &data));
  FindClose(search);
  return entries;
}

TEST(PosixNames, ForbiddenCharactersAndRawBytesListAndOpenUnderTheReportedName) {
  TempDir temp;
  const std::string posixName = "a\\b:c*d\xFF\xF0\x9F\x8E\xB5.txt";
  std::ofstream(temp.Native() / posixName, std::ios::binary) << "odd name";
  const auto entries = ListEntries(temp);
  ASSERT_EQ(entries.size(), 1u);
  const WString reported = entries[0].cFileName;
  EXPECT_EQ(reported, WString(u"a\uF05Cb\uF03Ac\uF02Ad\xDCFF\U0001F3B5.txt"));
  EXPECT_EQ(entries[0].nFileSizeLow, 8u);

  ScopedHandle file(OpenFile(temp.Join(reported), GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING));
  ASSERT_TRUE(file.Valid()) << GetLastError();
  EXPECT_EQ(ReadAll(file.Get()), "odd name");
  EXPECT_EQ(GetFileAttributesW(temp.Join(reported).c_str()), FILE_ATTRIBUTE_ARCHIVE);

  // A name made through the layer lands as the same bytes.
  ScopedHandle made(OpenFile(temp.Join(u"x\uF03Fy\xDC80"), GENERIC_WRITE, 0, CREATE_NEW));
  ASSERT_TRUE(made.Valid()) << GetLastError();
  EXPECT_TRUE(std::filesystem::exists(temp.Native() / "x?y\x80"));
}

// Names that are devices on Windows are ordinary files in a POSIX folder: they are created,
// written and read back as themselves, with or without an extension.
TEST(PosixNames, DeviceNamesAreOrdinaryFiles) {
  TempDir temp;
  for (const WString& name : {WString(W16("nul")), WString(W16("LPT1")), WString(W16("con.txt")), WString(W16("aux"))}) {
    SCOPED_TRACE(ToUtf8(name));
    {
      ScopedHandle file(OpenFile(temp.Join(name), GENERIC_WRITE, 0, CREATE_NEW));
      ASSERT_TRUE(file.Valid()) << GetLastError();
      DWORD done = 0;
      ASSERT_TRUE(WriteFile(file.Get(), "kept", 4, &done, nullptr));
    }
    EXPECT_EQ(temp.ReadFile(name), "kept");
    EXPECT_EQ(GetFileAttributesW(temp.Join(name).c_str()) & FILE_ATTRIBUTE_DIRECTORY, 0u);
  }
}

TEST(PosixNames, SymbolicLinksCarryTheirTargetsAttributes) {
  TempDir temp;
  temp.WriteFile(W16("file"), "12345");
  temp.MakeDir(W16("dir"));
  std::filesystem::create_symlink("file", temp.Native() / "to-file");
  std::filesystem::create_symlink("dir", temp.Native() / "to-dir");
  std::filesystem::create_symlink("nowhere", temp.Native() / "dangling");
  const struct {
    const char* name;
    DWORD attributes;
    DWORD size;
  } cases[] = {
      {"to-file", FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_ARCHIVE, 5},
      {"to-dir", FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DIRECTORY, 0},
  };
  const auto entries = ListEntries(temp);
  for (const auto& c : cases) {
    EXPECT_EQ(GetFileAttributesW(temp.Join(FromUtf8(c.name)).c_str()), c.attributes) << c.name;
    bool listed = false;
    for (const auto& entry : entries) {
      if (ToUtf8(entry.cFileName) != c.name) continue;
      listed = true;
      EXPECT_EQ(entry.dwFileAttributes, c.attributes) << c.name;
      EXPECT_EQ(entry.nFileSizeLow, c.size) << c.name;
    }
    EXPECT_TRUE(listed) << c.name;
  }
  // A link that leads nowhere is not listed and has no attributes, as Windows-on-Unix shows
  // it: nothing could be opened through it.
  for (const auto& entry : entries) EXPECT_NE(ToUtf8(entry.cFileName), "dangling");
  EXPECT_EQ(GetFileAttributesW(temp.Join(W16("dangling")).c_str()), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
}

// Creating a new file never goes through a link: a link under the name, dangling or not, is
// an existing name (80), and its target is neither created nor written.
TEST(PosixNames, CreateNewRefusesLinksWithoutFollowingThem) {
  TempDir temp;
  temp.WriteFile(W16("file"), "theirs");
  std::filesystem::create_symlink("file", temp.Native() / "to-file");
  std::filesystem::create_symlink("nowhere", temp.Native() / "dangling");
  for (const char* name : {"to-file", "dangling"}) {
    for (DWORD access : {GENERIC_WRITE, GENERIC_READ | GENERIC_WRITE, GENERIC_READ}) {
      SetLastError(0);
      ScopedHandle file(OpenFile(temp.Join(FromUtf8(name)), access, 0, CREATE_NEW));
      EXPECT_FALSE(file.Valid()) << name << " " << access;
      EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_EXISTS)) << name << " " << access;
    }
  }
  EXPECT_EQ(temp.ReadFile(W16("file")), "theirs");
  EXPECT_FALSE(temp.Exists(W16("nowhere")));
}

TEST(PosixNames, CreationTimeIsTheBirthTimeWhereTheFileSystemKeepsOne) {
  TempDir temp;
  temp.WriteFile(W16("born"), "x");
  struct statx info {};
  ASSERT_EQ(statx(AT_FDCWD, temp.Native(W16("born")).c_str(), 0, STATX_BTIME, &info), 0);
  const auto entries = ListEntries(temp);
  ASSERT_EQ(entries.size(), 1u);
  const uint64_t ticks = (uint64_t(entries[0].ftCreationTime.dwHighDateTime) << 32) |
                         entries[0].ftCreationTime.dwLowDateTime;
  if ((info.stx_mask & STATX_BTIME) == 0) {
    EXPECT_EQ(ticks, 0u);
  } else {
    EXPECT_EQ(ticks, (uint64_t(info.stx_btime.tv_sec) + 11644473600ULL) * 10000000ULL +
                         info.stx_btime.tv_nsec / 100);
  }
}

}  // namespace
}  // namespace vexa::test
#endif
