// How the bits that POSIX cannot express are kept where only POSIX can reach: entries that
// keep no extended attributes, values the layer did not write, and owners without the
// privileges of root (native build only).
#if !defined(_WIN32)
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <map>
#include <string>

#include "platform/posix/WorkingDirectory.h"
#include "tests/platform/PlatformTestSupport.h"
#include "tests/platform/RunAsNobody.h"

namespace vexa::test {
namespace {

// A FIFO is neither file nor folder: POSIX keeps no user extended attributes on it.
TEST(PosixAttributes, EntriesThatKeepNoBitsRefuseOnlyTheBitsThatNeedKeeping) {
  TempDir temp;
  ASSERT_EQ(mkfifo((temp.Native() / "pipe").c_str(), 0644), 0);
  ASSERT_EQ(mkfifo((temp.Native() / ".dotpipe").c_str(), 0644), 0);
  const struct {
    const char* name;
    DWORD attributes;
    DWORD error;  // ERROR_SUCCESS: the call succeeds
    DWORD reported;
  } cases[] = {
      {"pipe", FILE_ATTRIBUTE_SYSTEM, ERROR_NOT_SUPPORTED, FILE_ATTRIBUTE_NORMAL},
      {"pipe", FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_READONLY, ERROR_NOT_SUPPORTED,
       FILE_ATTRIBUTE_NORMAL},
      {"pipe", FILE_ATTRIBUTE_READONLY, ERROR_SUCCESS, FILE_ATTRIBUTE_READONLY},
      {"pipe", FILE_ATTRIBUTE_NORMAL, ERROR_SUCCESS, FILE_ATTRIBUTE_NORMAL},
      {".dotpipe", FILE_ATTRIBUTE_HIDDEN, ERROR_SUCCESS, FILE_ATTRIBUTE_HIDDEN},
  };
  for (const auto& c : cases) {
    const WString path = temp.Join(FromUtf8(c.name));
    SetLastError(0);
    EXPECT_EQ(SetFileAttributesW(path.c_str(), c.attributes), c.error == ERROR_SUCCESS)
        << c.name << " " << c.attributes;
    if (c.error != ERROR_SUCCESS) {
      EXPECT_EQ(GetLastError(), c.error) << c.name;
    }
    EXPECT_EQ(GetFileAttributesW(path.c_str()), c.reported) << c.name << " " << c.attributes;
  }
}

// Bits set through a link belong to its target and are listed in both folders.
TEST(PosixAttributes, BitsSetThroughALinkAreListedBesideTheLinkAndTheTarget) {
  TempDir temp;
  temp.MakeDir(W16("targets"));
  temp.MakeDir(W16("links"));
  temp.WriteFile(W16("targets\\file"), "x");
  std::filesystem::create_symlink("../targets/file", temp.Native() / "links" / "link");
  ASSERT_TRUE(SetFileAttributesW(temp.Join(W16("links\\link")).c_str(), FILE_ATTRIBUTE_SYSTEM));
  const struct {
    const wchar16* folder;
    const wchar16* name;
    DWORD attributes;
  } cases[] = {
      {W16("targets"), W16("file"), FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_SYSTEM},
      {W16("links"), W16("link"),
       FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_SYSTEM},
  };
  for (const auto& c : cases) {
    WIN32_FIND_DATAW data;
    HANDLE search = FindFirstFileW(temp.Join(WString(c.folder) + W16("\\*")).c_str(), &data);
    ASSERT_NE(search, INVALID_HANDLE_VALUE);
    DWORD listed = INVALID_FILE_ATTRIBUTES;
    do {
      if (WString(data.cFileName) == c.name) listed = data.dwFileAttributes;
    } while (FindNextFileW(search, &data));
    FindClose(search);
    EXPECT_EQ(listed, c.attributes) << ToUtf8(c.name);
  }
}

// A folder's own bits and its mark are found among other programs' extended attributes,
// however many names they add.
TEST(PosixAttributes, FolderBitsAreFoundAmongOtherAttributes) {
  for (int others : {0, 1, 40}) {
    TempDir temp;
    temp.MakeDir(W16("folder"));
    temp.WriteFile(W16("folder\\file"), "x");
    const std::string folder = (temp.Native() / "folder").string();
    for (int k = 0; k < others; ++k) {
      const std::string name = "user.another-program.setting-number-" + std::to_string(k);
      ASSERT_EQ(setxattr(folder.c_str(), name.c_str(), "1", 1, 0), 0);
    }
    ASSERT_TRUE(SetFileAttributesW(temp.Join(W16("folder")).c_str(), FILE_ATTRIBUTE_SYSTEM));
    ASSERT_TRUE(SetFileAttributesW(temp.Join(W16("folder\\file")).c_str(), FILE_ATTRIBUTE_HIDDEN));
    WIN32_FIND_DATAW data;
    HANDLE search = FindFirstFileW(temp.Join(W16("folder\\*")).c_str(), &data);
    ASSERT_NE(search, INVALID_HANDLE_VALUE);
    std::map<WString, DWORD> listed;
    do listed[data.cFileName] = data.dwFileAttributes;
    while (FindNextFileW(search, &data));
    FindClose(search);
    EXPECT_EQ(listed[W16(".")], FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_SYSTEM) << others;
    EXPECT_EQ(listed[W16("file")], FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_HIDDEN) << others;
  }
}

TEST(PosixAttributes, ValuesNotWrittenByTheLayerAreIgnored) {
  TempDir temp;
  temp.WriteFile(W16("f"), "x");
  const std::string native = (temp.Native() / "f").string();
  const char* values[] = {"garbage", "0x4 ", "", "0x100"};  // 0x100: no bit the layer keeps
  for (const char* value : values) {
    ASSERT_EQ(setxattr(native.c_str(), "user.vexa.attributes", value, strlen(value), 0), 0);
    EXPECT_EQ(GetFileAttributesW(temp.Join(W16("f")).c_str()), FILE_ATTRIBUTE_ARCHIVE) << value;
  }
}

// An owner may change the bits of its read-only files and of the files in its read-only
// folders although POSIX asks write permission for changing extended attributes. Returns the
// number of the step that failed, 0 for none.
int ChangeBitsOfReadOnlyEntries(const std::string& folder) {
  const std::u16string path = vexa::posix::PosixPathToWin32(folder + "/locked");
  const std::u16string folderPath = vexa::posix::PosixPathToWin32(folder);
  HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return 1;
  CloseHandle(file);
  if (!SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_READONLY)) return 2;
  if (!SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_SYSTEM)) return 3;
  if (GetFileAttributesW(path.c_str()) !=
      (FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_SYSTEM))
    return 4;
  if (!SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_READONLY)) return 5;
  if (GetFileAttributesW(path.c_str()) != (FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_READONLY))
    return 6;
  // The folder, without write permission, has not been marked yet: marking it needs the same
  // lending.
  if (chmod(folder.c_str(), 0555) != 0) return 7;
  if (!SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_HIDDEN)) return 8;
  WIN32_FIND_DATAW data;
  HANDLE search = FindFirstFileW((folderPath + u"\\lock*").c_str(), &data);
  if (search == INVALID_HANDLE_VALUE) return 9;
  FindClose(search);
  if (data.dwFileAttributes != (FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_HIDDEN)) return 10;
  if (!SetFileAttributesW(folderPath.c_str(), FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_SYSTEM))
    return 11;
  if (GetFileAttributesW(folderPath.c_str()) !=
      (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_SYSTEM))
    return 12;
  return SetFileAttributesW(folderPath.c_str(), FILE_ATTRIBUTE_NORMAL) ? 0 : 13;
}

TEST(PosixAttributes, OwnersChangeTheBitsOfTheirReadOnlyEntries) {
  TempDir temp;
  temp.MakeDir(W16("owned"));
  const std::string folder = (temp.Native() / "owned").string();
  if (geteuid() != 0) {
    EXPECT_EQ(ChangeBitsOfReadOnlyEntries(folder), 0);
    return;
  }
  // Root may write anything: the case runs as an unprivileged owner of the folder and of the
  // one that holds it (whose mark a folder's bits need) in a child process.
  ASSERT_EQ(chown(folder.c_str(), kNobody, kNobody), 0);
  ASSERT_EQ(chown(temp.Native().c_str(), kNobody, kNobody), 0);
  EXPECT_EQ(ExitCodeAsNobody([&] { return ChangeBitsOfReadOnlyEntries(folder); }), 0)
      << "failed step (100: privileges not dropped)";
}

}  // namespace
}  // namespace vexa::test
#endif
