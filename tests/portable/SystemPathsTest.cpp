// Path functions that ask the system: full and short forms, working directory, temporary and
// special folders, volumes. Each runs against a real scratch folder.
#include <gtest/gtest.h>

#include <filesystem>
#include "platform/Win32.h"
#include "portable/PathHelpers.h"
#include "tests/support/TestSupport.h"

using vexa::test::NativePath;
using vexa::test::TempDir;
using vexa::test::ToUtf8;
using vexa::test::WString;

namespace {

using vexa::test::Text;
WString Wide(const CBasicString& s) { return WString(s.GetString()); }

// A drive letter that no test machine maps.
const wchar16* kMissingDriveRoot = W16("Q:\\");

// Restores the working directory that a test changed.
class WorkingDirectoryGuard {
 public:
  WorkingDirectoryGuard() { EXPECT_TRUE(GetWorkingDirectory(m_saved)); }
  ~WorkingDirectoryGuard() { SetWorkingDirectory(m_saved.GetString()); }

 private:
  CBasicString m_saved;
};

WString Repeat(wchar16 ch, size_t count) { return WString(count, ch); }

TEST(FullPath, AbsoluteFormsAndFallbacks) {
  TempDir dir;
  const WString root = dir.Path().substr(0, 3);  // the scratch folder's drive root, "X:\\"
  EXPECT_EQ(Text(GetFullPath(nullptr)), "");
  EXPECT_EQ(Text(GetFullPath(W16(""))), "");
  EXPECT_EQ(Wide(GetFullPath((dir.Path() + W16("\\")).c_str())), dir.Path());
  // Neither sub nor x is created here, so the folding works on the text alone and does not need
  // the folders to exist.
  EXPECT_EQ(Wide(GetFullPath((dir.Path() + W16("\\sub\\..\\x\\\\")).c_str())), dir.Join(W16("x")));
  EXPECT_EQ(Wide(GetFullPath(root.c_str())), root);
  EXPECT_EQ(Wide(GetFullPath(root.substr(0, 2).c_str())).substr(0, 3), root);  // bare drive: its current folder

  // Declared after dir, the guard is destroyed first, so the process leaves the scratch folder
  // before the destructor of dir runs. Windows does not remove a directory that is still a working
  // directory.
  WorkingDirectoryGuard guard;
  ASSERT_TRUE(SetWorkingDirectory(dir.Path().c_str()));
  EXPECT_EQ(Wide(GetFullPath(W16("sub\\"))), dir.Join(W16("sub")));
  EXPECT_EQ(Wide(GetFullPath(W16("a/b"))), dir.Join(W16("a\\b")));
}

TEST(FullPath, LengthLimitOfTheBuffer) {
  TempDir dir;
  const WString root = dir.Path().substr(0, 3);
  // Full forms of 1039 characters fit; from 1040 on the input comes back unchanged.
  struct Case {
    size_t length;
    bool fits;
  };
  const Case cases[] = {{1038, true}, {1039, true}, {1040, false}, {1041, false}, {5000, false}};
  for (const Case& c : cases) {
    WString path = root;
    while (path.size() < c.length) path += Repeat(W16('a'), 200) + W16("\\");
    path.resize(c.length);
    // The result carries no trailing separator, so a path ending in one could not match. A length
    // of 1008 would end that way: 3 for the root plus five runs of 201.
    if (path.back() == W16('\\')) path.back() = W16('b');
    const WString input = path + W16("\\x\\..");  // the system folds it away, the fallback does not
    const CBasicString full = GetFullPath(input.c_str());
    // The limit applies to the full form, not to the input: at length 1039 the input has 1044
    // characters and still succeeds.
    EXPECT_EQ(Wide(full), c.fits ? path : input) << c.length;
  }
  // The fallback also applies to relative input, so a caller can get back a path that is still
  // relative.
  const WString longRelative = Repeat(W16('r'), 1100);
  EXPECT_EQ(Wide(GetFullPath(longRelative.c_str())), longRelative);
}

TEST(ShortPath, ExistingAndMissingPaths) {
  TempDir dir;
  dir.WriteFile(W16("a long file name.text"), "x");
  EXPECT_EQ(Text(GetShortPath(nullptr)), "");
  EXPECT_EQ(Text(GetShortPath(dir.Join(W16("missing.txt")).c_str())), "");
  // The scratch path is longer than the first 40-character buffer.
  ASSERT_GT(dir.Join(W16("a long file name.text")).size(), 40u);
  const CBasicString shortPath = GetShortPath(dir.Join(W16("a long file name.text")).c_str());
  ASSERT_GT(shortPath.GetCharCount(), 0);
  // Only existence is checked, not the spelling, because a volume can have short names turned off.
  EXPECT_NE(GetFileAttributesW(shortPath.GetString()), INVALID_FILE_ATTRIBUTES) << Text(shortPath);
}

TEST(WorkingDirectory, SetAndGetInBothForms) {
  TempDir dir;
  WorkingDirectoryGuard guard;
  EXPECT_FALSE(SetWorkingDirectory(dir.Join(W16("missing")).c_str()));
  EXPECT_FALSE(SetWorkingDirectory(nullptr));

  // 257 characters: one more step of the growing buffer, still within what the system
  // accepts as a working directory.
  const size_t prefix = dir.Path().size() + 1;
  ASSERT_LT(prefix + 20, 257u);
  // Two nested names fill the path up to exactly 257. With a prefix of 57, the first takes 100
  // letters and a separator, and the second the remaining 99.
  WString deep = Repeat(W16('k'), (257 - prefix) / 2) + W16("\\");
  deep += Repeat(W16('m'), 257 - prefix - deep.size());
  dir.MakeDir(deep);
  ASSERT_TRUE(SetWorkingDirectory(dir.Join(deep).c_str()));
  CBasicString out(W16("previous content"));
  ASSERT_TRUE(GetWorkingDirectory(out));
  EXPECT_EQ(Wide(out), dir.Join(deep));
  EXPECT_EQ(out.GetCharCount(), static_cast<int32_t>(dir.Join(deep).size()));

  ASSERT_TRUE(SetWorkingDirectory(dir.Path().c_str()));
  wchar16 buffer[2048] = {};
  ASSERT_TRUE(GetWorkingDirectory(2048, buffer));
  EXPECT_EQ(WString(buffer), dir.Path());
  // Four characters hold a bare root and its terminator, but not the longer scratch path.
  wchar16 small[4] = {};
  EXPECT_FALSE(GetWorkingDirectory(4, small));
  EXPECT_FALSE(GetWorkingDirectory(100, nullptr));
  EXPECT_FALSE(GetWorkingDirectory(0, buffer));
}

TEST(TempFolder, SystemTemporaryFolder) {
  CBasicString folder(W16("unchanged?"));
  ASSERT_TRUE(GetTempDirectory(folder));
  ASSERT_GT(folder.GetCharCount(), 0);
  EXPECT_EQ(folder.GetString()[folder.GetCharCount() - 1], W16('\\'));
  EXPECT_TRUE(std::filesystem::is_directory(NativePath(Wide(folder)))) << Text(folder);

  const CBasicString withSeparator = GetTempDirectoryWithSeparator();
  // The folder already ends in a backslash, so this form must not add a second one.
  EXPECT_EQ(Text(withSeparator), Text(folder));

}

TEST(TempFolder, MakeTempNameGivesAFreshName) {
  TempDir dir;
  const CBasicString first = MakeTempName(dir.Path().c_str(), W16("vx"));
  ASSERT_GT(first.GetCharCount(), 0);
  EXPECT_NE(Text(first).find("vx"), std::string::npos) << Text(first);
  EXPECT_FALSE(std::filesystem::exists(NativePath(Wide(first)))) << Text(first);
}

TEST(VolumeQueries, FreeSpaceAndDriveType) {
  TempDir dir;
  EXPECT_GT(GetDiskFreeBytes(dir.Path().c_str()), 0u);
  EXPECT_EQ(GetDiskFreeBytes(kMissingDriveRoot), 0u);
  // Free space is not looked up through a parent folder, unlike the maximum file size, which is
  // found for missing paths too.
  EXPECT_EQ(GetDiskFreeBytes(dir.Join(W16("missing\\deeper")).c_str()), 0u);

  // This needs the scratch folder to be on a fixed disk.
  EXPECT_EQ(GetPathDriveType(dir.Path().c_str()), static_cast<uint32_t>(DRIVE_FIXED));
  EXPECT_EQ(GetPathDriveType(W16("Q:\\x\\y")), static_cast<uint32_t>(DRIVE_NO_ROOT_DIR));
  // The root is made of the first two characters, whatever they are.
  struct Case {
    const wchar16* path;
    const wchar16* root;
  };
  // The expected type is asked from the system for the same root, because the answer can differ
  // between machines.
  const Case cases[] = {{W16("\\\\server\\share"), W16("\\\\\\")}, {W16("Q"), W16("Q\\")}, {W16(""), W16("\\")}};
  for (const Case& c : cases) EXPECT_EQ(GetPathDriveType(c.path), GetDriveTypeW(c.root)) << ToUtf8(c.path);
}

TEST(VolumeQueries, MaxFileSizeWalksUpToTheVolume) {
  TempDir dir;
  const WString root = dir.Path().substr(0, 3);
  wchar16 fileSystem[256] = {};
  ASSERT_TRUE(GetVolumeInformationW(root.c_str(), nullptr, 0, nullptr, nullptr, nullptr, fileSystem, 255));
  const std::string name = ToUtf8(fileSystem);
  const uint64_t expected = name == "NTFS" ? kMaxFileSizeNtfs : name == "FAT32" ? kMaxFileSizeFat32 : kMaxFileSizeDefault;

  // The relative entry names no drive yet must give the same limit, so the test relies on its
  // volume having the same limit as the scratch folder's.
  const WString existing[] = {dir.Path(), dir.Path() + W16("\\"), dir.Join(W16("missing\\deeper\\file")), root,
                              W16("relative\\missing")};
  for (const WString& path : existing) {
    // Reset for each path, so that a value left by the previous one cannot satisfy the check.
    uint64_t maxSize = 0;
    EXPECT_NE(GetMaxFileSize(path.c_str(), maxSize), 0) << ToUtf8(path);
    EXPECT_EQ(maxSize, expected) << ToUtf8(path) << " on " << name;
  }

  // Without a volume the function returns 0 but still sets the size, to 4 GiB less one byte.
  // Callers must look at the return value, since the size alone does not show the failure.
  const wchar16* missing[] = {kMissingDriveRoot, W16("Q:\\a\\b"), W16("Q:")};
  for (const wchar16* path : missing) {
    uint64_t maxSize = 0;
    EXPECT_EQ(GetMaxFileSize(path, maxSize), 0) << ToUtf8(path);
    EXPECT_EQ(maxSize, 0xFFFFFFFFull) << ToUtf8(path);
  }
}

}  // namespace

namespace {

// Null paths where the functions accept them: the system's meaning (the current drive, the
// default temporary folder), never a crash.
TEST(SystemPathNullInputs, SystemDefaultsApply) {
  EXPECT_GT(GetDiskFreeBytes(nullptr), 0u);
  EXPECT_EQ(GetPathDriveType(nullptr), GetDriveTypeW(W16("\\")));
  uint64_t maxSize = 0;
  EXPECT_NE(GetMaxFileSize(nullptr, maxSize), 0);
  EXPECT_NE(maxSize, 0u);
  EXPECT_EQ(GetShortPath(W16("")).GetCharCount(), 0);
}

TEST(SystemPathNullInputs, TempNameWithoutFolderOrPrefix) {
  TempDir dir;
  // Only a non-empty name is required, as the folder or prefix is left to the function.
  EXPECT_GT(MakeTempName(nullptr, W16("vx")).GetCharCount(), 0);
  EXPECT_GT(MakeTempName(dir.Path().c_str(), nullptr).GetCharCount(), 0);
  EXPECT_GT(MakeTempName(nullptr, nullptr).GetCharCount(), 0);
}

}  // namespace
