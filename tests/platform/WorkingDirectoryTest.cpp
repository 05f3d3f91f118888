// The working directory through Win32 and the C runtime, and _wrmdir.
#include <gtest/gtest.h>

#include <cstdlib>

#include "tests/platform/PlatformTestSupport.h"

namespace vexa::test {
namespace {

// GetCurrentDirectoryW returns the length without the NUL when the path fits, and the size it
// needs when it does not. A result of 1024 or more therefore means the buffer holds no usable
// path, and the helper gives back an empty string.
WString CurrentDirectory() {
  WCHAR buffer[1024] = {};
  const DWORD length = GetCurrentDirectoryW(1024, buffer);
  return WString(buffer, length < 1024 ? length : 0);
}

// Restores the working directory a test changed.
class WorkingDirectoryTest : public ::testing::Test {
 protected:
  void SetUp() override { m_saved = CurrentDirectory(); }
  // gtest runs this before the fixture's members are destroyed, so the process has left the
  // temporary folder by the time m_temp ends.
  void TearDown() override { SetCurrentDirectoryW(m_saved.c_str()); }
  TempDir m_temp;

 private:
  WString m_saved;
};

TEST_F(WorkingDirectoryTest, SetThenGetGivesTheFolderBack) {
  m_temp.MakeDir(W16("Sub"));
  ASSERT_TRUE(SetCurrentDirectoryW(m_temp.Join(W16("Sub\\")).c_str())) << GetLastError();
  // The path was set with a trailing separator, but the folder is reported without one.
  const WString expected = m_temp.Join(W16("Sub"));
  EXPECT_EQ(ToUtf8(CurrentDirectory()), ToUtf8(expected));
  // A size query counts the terminating NUL, hence one more than the length; a buffer that is too
  // small gives the same number.
  EXPECT_EQ(GetCurrentDirectoryW(0, nullptr), expected.size() + 1);
  WCHAR small[4];
  EXPECT_EQ(GetCurrentDirectoryW(4, small), expected.size() + 1);

  // With a null buffer the C runtime allocates the result with malloc, so the caller must release
  // it with free.
  WCHAR* allocated = _wgetcwd(nullptr, 0);
  ASSERT_NE(allocated, nullptr);
  EXPECT_EQ(ToUtf8(allocated), ToUtf8(expected));
  std::free(allocated);
  errno = 0;
  EXPECT_EQ(_wgetcwd(small, 4), nullptr);
  EXPECT_EQ(errno, ERANGE);

  // Relative names now start there.
  m_temp.WriteFile(W16("Sub/here.txt"), "here");
  ScopedHandle file(OpenFile(W16("here.txt"), GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING));
  ASSERT_TRUE(file.Valid());
  EXPECT_EQ(ReadAll(file.Get()), "here");
  ASSERT_TRUE(SetCurrentDirectoryW(W16("..")));
  EXPECT_EQ(ToUtf8(CurrentDirectory()), ToUtf8(m_temp.Path()));
}

TEST_F(WorkingDirectoryTest, UnusableFoldersAreRefused) {
  m_temp.WriteFile(W16("file"), "x");
  const WString before = CurrentDirectory();
  const struct {
    const char* what;
    WString path;
    DWORD error;
    int crtErrno;
  } cases[] = {
      {"missing folder", m_temp.Join(W16("missing")), ERROR_FILE_NOT_FOUND, ENOENT},
      {"missing folder on the way", m_temp.Join(W16("missing\\x")), ERROR_PATH_NOT_FOUND, ENOENT},
      {"a file", m_temp.Join(W16("file")), ERROR_DIRECTORY, EINVAL},
  };
  for (const auto& c : cases) {
    // Both error values are cleared for each case, so one left by the previous call cannot satisfy
    // the check.
    SetLastError(0);
    EXPECT_FALSE(SetCurrentDirectoryW(c.path.c_str())) << c.what;
    EXPECT_EQ(GetLastError(), c.error) << c.what;
    errno = 0;
    EXPECT_EQ(_wchdir(c.path.c_str()), -1) << c.what;
    EXPECT_EQ(errno, c.crtErrno) << c.what;
  }
  // None of the refused calls may have moved the process, not even part of the way.
  EXPECT_EQ(CurrentDirectory(), before);
  EXPECT_EQ(_wchdir(m_temp.Path().c_str()), 0);
  EXPECT_EQ(ToUtf8(CurrentDirectory()), ToUtf8(m_temp.Path()));
}

TEST_F(WorkingDirectoryTest, RemoveDirectoryOnlyTakesEmptyFolders) {
  m_temp.MakeDir(W16("empty"));
  m_temp.MakeDir(W16("full"));
  m_temp.WriteFile(W16("full/x"), "x");
  const struct {
    const char* name;
    int result;
    int crtErrno;
    DWORD lastError;
    bool remains;
  } cases[] = {
      {"empty", 0, 0, 0, false},
      {"full", -1, ENOTEMPTY, ERROR_DIR_NOT_EMPTY, true},
      {"missing", -1, ENOENT, ERROR_FILE_NOT_FOUND, false},
  };
  for (const auto& c : cases) {
    errno = 0;
    SetLastError(0);
    const int result = _wrmdir(m_temp.Join(FromUtf8(c.name)).c_str());
    // Read straight after the call, because later calls may overwrite the thread's last error.
    const DWORD lastError = GetLastError();
    EXPECT_EQ(result, c.result) << c.name;
    // Error values mean something only after a failure, so the row that succeeds checks just the
    // result and the disk.
    if (c.result != 0) {
      EXPECT_EQ(errno, c.crtErrno) << c.name;
      EXPECT_EQ(lastError, c.lastError) << c.name;
    }
    EXPECT_EQ(m_temp.Exists(FromUtf8(c.name)), c.remains) << c.name;
  }
}

}  // namespace
}  // namespace vexa::test
