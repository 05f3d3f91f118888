// GetFullPathNameW: a string function over the current directory that never looks at the disk.
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/platform/PlatformTestSupport.h"

namespace vexa::test {
namespace {

// On success the length leaves out the terminator, so it is below 1024; a result that did not fit
// gives the size needed, and an error gives 0. Both of those become a text no case expects, so a
// failure shows up in the comparison.
WString FullPath(const WString& path) {
  WCHAR buffer[1024] = {};
  const DWORD length = GetFullPathNameW(path.c_str(), 1024, buffer, nullptr);
  return length > 0 && length < 1024 ? WString(buffer, length) : WString(W16("<failed>"));
}

// A drive letter that is not the current one.
WString OtherDrive(const WString& current) {
  return WString(1, current[0] == W16('Q') ? W16('R') : W16('Q')) + W16(":");
}

// The current directory belongs to the whole process, so it is saved before each test and put back
// after it. TearDown runs before m_temp is destroyed, so the process has left the temporary folder
// by then.
class FullPathName : public ::testing::Test {
 protected:
  void SetUp() override {
    WCHAR buffer[1024] = {};
    GetCurrentDirectoryW(1024, buffer);
    m_saved = buffer;
    m_temp.MakeDir(W16("cwd"));
    // A fatal failure in SetUp keeps the test body from running, where the relative paths would
    // resolve against the wrong folder.
    ASSERT_TRUE(SetCurrentDirectoryW(m_temp.Join(W16("cwd")).c_str()));
    m_cwd = m_temp.Join(W16("cwd"));
  }
  void TearDown() override { SetCurrentDirectoryW(m_saved.c_str()); }
  TempDir m_temp;
  WString m_cwd;

 private:
  WString m_saved;
};

TEST_F(FullPathName, FormsOfPathsBecomeAbsolute) {
  // Taking 3 and 2 characters relies on the temporary folder being on a drive letter, not on a
  // network share.
  const WString root = m_cwd.substr(0, 3);          // "X:\" of the current drive
  const WString drive = m_cwd.substr(0, 2);         // "X:"
  // A relative path on this drive is expected to start at the drive's root, whereas one on the
  // current drive starts at m_cwd.
  const WString other = OtherDrive(m_cwd);
  const struct {
    WString path;
    WString expected;
    bool wineDiffers = false;
  } cases[] = {
      {W16("a\\b"), m_cwd + W16("\\a\\b")},
      {W16("a/b/"), m_cwd + W16("\\a\\b\\")},
      {W16("a\\\\b"), m_cwd + W16("\\a\\b")},
      {W16("."), m_cwd},
      {W16(".\\"), m_cwd + W16("\\")},
      {W16(".."), m_temp.Path()},
      {W16("a\\..\\b"), m_cwd + W16("\\b")},
      {W16("dir.\\file."), m_cwd + W16("\\dir\\file")},
      {W16("name. . "), m_cwd + W16("\\name")},
      {W16("missing\\never\\made.txt"), m_cwd + W16("\\missing\\never\\made.txt")},
      {W16("\\x\\y"), root + W16("x\\y")},
      // Known difference: Wine takes a leading '/' for its own POSIX root (drive Z:).
      {W16("/x"), root + W16("x"), true},
      {W16("\\..\\.."), root},
      {drive + W16("x"), m_cwd + W16("\\x")},
      {other + W16("x"), other + W16("\\x")},
      {other + W16("/a/../../b"), other + W16("\\b")},
      {W16("\\\\server\\share\\a\\..\\b"), W16("\\\\server\\share\\b")},
      {W16("\\\\server\\share\\..\\x"), W16("\\\\server\\share\\x")},
      {W16("//server/share/x/"), W16("\\\\server\\share\\x\\")},
  };
  for (const auto& c : cases) {
    if (c.wineDiffers && RunningOnWine()) continue;
    EXPECT_EQ(ToUtf8(FullPath(c.path)), ToUtf8(c.expected)) << ToUtf8(c.path);
  }
}

// No name: 0, the buffer untouched and the last error left as it was.
TEST_F(FullPathName, NullOrEmptyNameFailsLeavingTheErrorAlone) {
  for (const WCHAR* name : {static_cast<const WCHAR*>(nullptr), W16("")}) {
    WCHAR buffer[8];
    // The filler makes a write of even one character visible, a terminator included.
    std::fill(buffer, buffer + 8, W16('#'));
    SetLastError(0xBAD);
    EXPECT_EQ(GetFullPathNameW(name, 8, buffer, nullptr), 0u) << (name == nullptr ? "null" : "empty");
    EXPECT_EQ(GetLastError(), 0xBADu) << (name == nullptr ? "null" : "empty");
    EXPECT_EQ(WString(buffer, 8), WString(8, W16('#')));
  }
}

TEST_F(FullPathName, BufferSizesAndTheFilePart) {
  const WString expected = m_cwd + W16("\\sub\\name.txt");
  WCHAR small[4];
  // Too small a buffer gives the size needed with the terminator, one more than the length
  // returned on success below. Size 0 with no buffer asks the same question.
  EXPECT_EQ(GetFullPathNameW(W16("sub\\name.txt"), 4, small, nullptr), expected.size() + 1);
  EXPECT_EQ(GetFullPathNameW(W16("sub\\name.txt"), 0, nullptr, nullptr), expected.size() + 1);
  WCHAR buffer[1024];
  LPWSTR filePart = nullptr;
  ASSERT_EQ(GetFullPathNameW(W16("sub\\name.txt"), 1024, buffer, &filePart), expected.size());
  ASSERT_NE(filePart, nullptr);
  EXPECT_EQ(ToUtf8(filePart), "name.txt");
  // Preset to a non-null pointer, so the null must come from the call: a path ending in a
  // separator has no file part.
  filePart = buffer;
  ASSERT_GT(GetFullPathNameW(W16("sub\\"), 1024, buffer, &filePart), 0u);
  EXPECT_EQ(filePart, nullptr);
}

}  // namespace
}  // namespace vexa::test
