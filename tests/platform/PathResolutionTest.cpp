// The native layer's Win32 path -> POSIX path resolution (native build only).
#if !defined(_WIN32)
#include <gtest/gtest.h>
#include <unistd.h>

#include "platform/posix/PosixPath.h"
#include "tests/support/TestSupport.h"

namespace vexa::posix {
namespace {

using vexa::test::TempDir;
using vexa::test::WString;

TEST(PathResolution, FormsOfOneDriveNameThePosixTree) {
  TempDir temp;
  temp.MakeDir(u"Mixed");
  temp.WriteFile(u"Mixed/Data.Bin", "x");
  const std::string base = temp.Native().string();
  struct Case {
    WString path;
    std::string expected;
  } cases[] = {
      {u"Z:\\", "/"},
      {u"z:/", "/"},
      {temp.Join(u"Mixed\\Data.Bin"), base + "/Mixed/Data.Bin"},
      {temp.Join(u"MIXED\\data.bin"), base + "/Mixed/Data.Bin"},
      {temp.Join(u"mixed/new-file"), base + "/Mixed/new-file"},
      {temp.Join(u"Mixed\\..\\Mixed\\.\\Data.Bin"), base + "/Mixed/Data.Bin"},
      {temp.Join(u"Mixed\\\\Data.Bin\\"), base + "/Mixed/Data.Bin"},
      {vexa::test::FromUtf8(base + "/Mixed/Data.Bin"), base + "/Mixed/Data.Bin"},
      {u"\\\\?\\" + temp.Join(u"Mixed"), base + "/Mixed"},
  };
  for (const Case& c : cases) {
    std::string posix;
    EXPECT_EQ(ResolvePath(c.path.c_str(), posix), static_cast<DWORD>(ERROR_SUCCESS))
        << vexa::test::ToUtf8(c.path);
    EXPECT_EQ(posix, c.expected) << vexa::test::ToUtf8(c.path);
  }
}

TEST(PathResolution, RelativePathsStartAtTheWorkingDirectory) {
  TempDir temp;
  temp.MakeDir(u"Sub");
  char saved[4096];
  // The working directory belongs to the whole process, so it is saved here to be put back for the
  // tests that follow.
  ASSERT_NE(getcwd(saved, sizeof saved), nullptr);
  ASSERT_EQ(chdir(temp.Native().c_str()), 0);
  std::string fromRelative, fromRooted;
  // "sub" must find "Sub" below the working directory, while x does not exist and is kept as
  // given.
  const DWORD relative = ResolvePath(u"sub\\x", fromRelative);
  // A leading backslash without a drive starts at the root of the drive, so the working directory
  // plays no part.
  const DWORD rooted = ResolvePath(u"\\tmp", fromRooted);
  // Restored before the results are checked and before temp is removed, so the process is not left
  // in a deleted folder.
  ASSERT_EQ(chdir(saved), 0);
  EXPECT_EQ(relative, static_cast<DWORD>(ERROR_SUCCESS));
  EXPECT_EQ(fromRelative, temp.Native().string() + "/Sub/x");
  EXPECT_EQ(rooted, static_cast<DWORD>(ERROR_SUCCESS));
  EXPECT_EQ(fromRooted, "/tmp");
}

TEST(PathResolution, UnreachablePathsGiveWindowsErrors) {
  TempDir temp;
  temp.WriteFile(u"file", "x");
  // One character more than the 255 bytes that common file systems allow for a name.
  const WString longName(256, u'n');
  // Three groups of refusals. A drive or share with no place in the POSIX tree, an empty path, and
  // a parent that is missing or is a file all give path not found. A lone surrogate or a wildcard
  // gives invalid name. A name that is too long has its own error.
  struct Case {
    WString path;
    DWORD error;
  } cases[] = {
      {u"C:\\Windows", ERROR_PATH_NOT_FOUND},
      {u"\\\\server\\share\\x", ERROR_PATH_NOT_FOUND},
      {u"", ERROR_PATH_NOT_FOUND},
      {temp.Join(u"missing\\x"), ERROR_PATH_NOT_FOUND},
      {temp.Join(u"file\\x"), ERROR_PATH_NOT_FOUND},
      {temp.Join(u"bad\xD800name"), ERROR_INVALID_NAME},
      {temp.Join(u"a*b"), ERROR_INVALID_NAME},
      {temp.Join(longName), ERROR_FILENAME_EXCED_RANGE},
  };
  for (const Case& c : cases) {
    std::string posix;
    EXPECT_EQ(ResolvePath(c.path.c_str(), posix), c.error) << vexa::test::ToUtf8(c.path);
  }
  std::string posix;
  // A null path is answered like the empty one instead of being read.
  EXPECT_EQ(ResolvePath(nullptr, posix), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
}

}  // namespace
}  // namespace vexa::posix
#endif
