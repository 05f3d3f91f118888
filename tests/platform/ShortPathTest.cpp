// GetShortPathNameW: the sizing protocol and its errors.
#include <gtest/gtest.h>
#include <vector>
#include "platform/Win32.h"
#include "tests/support/TestSupport.h"

namespace {

using vexa::test::TempDir;
using vexa::test::ToUtf8;
using vexa::test::WString;

// Exercises GetShortPathNameW as callers use it: first ask for the size, then fetch the text into
// a buffer of that size. The remaining tests cover the letter case of the returned components and
// the error code for each kind of bad path. Exact paths are compared only on native builds, since
// Windows may shorten the components.
TEST(ShortPath, ExistingPathsComeBackWithTheirSize) {
  TempDir folder;
  folder.WriteFile(W16("a long file name.text"), "x");
  for (const WString& path : {folder.Path(), folder.Join(W16("a long file name.text"))}) {
    SCOPED_TRACE(ToUtf8(path));
    // The size asked for includes the terminator, while a successful copy returns the length
    // without it. A path of 20 characters thus gives 21 here, 20 from the copy, and 21 again when
    // the buffer has room for only 20.
    const DWORD needed = GetShortPathNameW(path.c_str(), nullptr, 0);
    ASSERT_GT(needed, 1u);
    std::vector<WCHAR> buffer(needed);
    ASSERT_EQ(GetShortPathNameW(path.c_str(), buffer.data(), needed), needed - 1);
    const WString shortPath(buffer.data());
    EXPECT_EQ(shortPath.size(), needed - 1);
    EXPECT_NE(GetFileAttributesW(shortPath.c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(GetShortPathNameW(path.c_str(), buffer.data(), needed - 1), needed);  // one short: the size again
#if !defined(_WIN32)
    // The native volumes have no short names: the long path comes back.
    EXPECT_EQ(shortPath, path);
#endif
  }
}

TEST(ShortPath, ComponentsComeBackAsTheDiskNamesThem) {
  TempDir folder;
  folder.MakeDir(W16("Mixed.Dir"));
  folder.WriteFile(W16("Mixed.Dir\\Inner.Txt"), "x");
  // Asks in the wrong letter case for both components, so that returning the input unchanged would
  // fail the comparison.
  const WString asked = folder.Join(W16("mixed.dir\\INNER.TXT"));
  WCHAR buffer[600];
  const DWORD length = GetShortPathNameW(asked.c_str(), buffer, 600);
  ASSERT_GT(length, 0u);
  ASSERT_LT(length, 600u);
  const WString result(buffer, length);
  // Both names fit the 8.3 form and need no shortening. Only this tail is compared on every
  // platform, because the temporary folder's own part may come back shortened on Windows.
  const WString tail = W16("\\Mixed.Dir\\Inner.Txt");
  ASSERT_GE(result.size(), tail.size());
  EXPECT_EQ(ToUtf8(result.substr(result.size() - tail.size())), ToUtf8(tail));
#if !defined(_WIN32)
  EXPECT_EQ(ToUtf8(result), ToUtf8(folder.Join(W16("Mixed.Dir\\Inner.Txt"))));
#endif
}

TEST(ShortPath, Errors) {
  TempDir folder;
  struct Case {
    WString path;
    DWORD error;
  };
  // A missing parent folder or drive reports the same code as a missing file, not
  // ERROR_PATH_NOT_FOUND. An empty path has its own code, and differs in turn from the null path
  // checked after the loop.
  const Case cases[] = {
      {folder.Join(W16("missing")), ERROR_FILE_NOT_FOUND},
      {folder.Join(W16("missing\\deeper")), ERROR_FILE_NOT_FOUND},
      {W16("Q:\\missing"), ERROR_FILE_NOT_FOUND},
      {W16(""), ERROR_BAD_PATHNAME},
  };
  WCHAR buffer[300];
  for (const Case& c : cases) {
    SCOPED_TRACE(ToUtf8(c.path));
    SetLastError(0);
    EXPECT_EQ(GetShortPathNameW(c.path.c_str(), buffer, 300), 0u);
    EXPECT_EQ(GetLastError(), c.error);
  }
  SetLastError(0);
  EXPECT_EQ(GetShortPathNameW(nullptr, buffer, 300), 0u);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

}  // namespace
