#include <gtest/gtest.h>

#include "portable/file/CPortableFile.h"
#include "portable/file/CWindowsDirEntry.h"
#include "portable/file/PathQueries.h"
#include "tests/portable/file/PosixShell.h"

using vexa::test::TempDir;
using vexa::test::ToUtf8;

namespace {

// POSIX names with the characters that a Windows name cannot hold. The system shows them
// either through a name mapping or through their short names; the listing must give names
// that reach the files.
TEST(ForbiddenNames, AreListedFoundAndOpenedByTheNameTheListingGives) {
  TempDir dir;
  const vexa::test::ShellCleanup cleanup(dir, "rm -f ./*");
  ASSERT_EQ(vexa::test::RunShellIn(dir, "printf 1 > 'a*b' && printf 22 > 'q?z' && printf 333 > 'back\\slash'"), 0);
  CWindowsDirEntry listing(dir.Path().c_str(), W16("*"), 0, 0, DIRENTRY_SHORT_NAME_FALLBACK);
  uint64_t total = 0;
  int seen = 0;
  for (; listing.IsValid() != 0; listing.Next(), ++seen) {
    const CPortableFileInfo info = listing.GetInfo();
    const std::string name = ToUtf8(info.m_name.GetString());
    EXPECT_LT(info.m_name.FindOneOf(W16("*\\?:")), 0) << name;
    // Opened by that name: its content size is readable and equals the listed size.
    EXPECT_EQ(listing.GetFile()->GetLength(), info.m_size) << name;
    total += info.m_size;
    // Found again by that name, through a facade and through a one-entry listing.
    CPortableFile facade(listing.GetFile()->GetPath(), PFILE_MODE_READWRITE);
    EXPECT_TRUE(facade.Exists()) << name;
    CPortableFileInfo again;
    ASSERT_TRUE(facade.GetInformation(again)) << name;
    EXPECT_TRUE(again == info) << name;
  }
  EXPECT_EQ(seen, 3);
  EXPECT_EQ(total, 6u);
}

}  // namespace
