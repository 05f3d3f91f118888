/*
 * Looks up system folders by kind and checks that a known kind fills the output string, while an
 * unknown one returns false and leaves it untouched.
 */
#include <gtest/gtest.h>

#include "portable/PathHelpers.h"
#include "tests/support/TestSupport.h"

using vexa::test::ToUtf8;

namespace {

using vexa::test::Text;

TEST(SystemFolders, KindsAndSpecialFolders) {
  CBasicString out(W16("unchanged"));
  EXPECT_FALSE(GetSystemFolderPath(3, out));
  EXPECT_FALSE(GetSystemFolderPath(-1, out));
  EXPECT_EQ(Text(out), "unchanged");
  EXPECT_FALSE(GetSpecialFolderPath(out, 0x7E));
  EXPECT_EQ(Text(out), "unchanged");

  ASSERT_TRUE(GetSystemFolderPath(PORTABLE_FOLDER_ROOT, out));
  EXPECT_EQ(Text(out), "\\");

  CBasicString documents;
  ASSERT_TRUE(GetSystemFolderPath(PORTABLE_FOLDER_DOCUMENTS, documents));
  // More than three characters means a folder below the drive root, not the root itself.
  EXPECT_GT(documents.GetCharCount(), 3);
  EXPECT_TRUE(IsDriveLetter(documents.GetString()) && IsDriveColon(documents.GetString() + 1)) << Text(documents);
  EXPECT_EQ(Text(GetDefaultRoot()), "C:\\");

  // Both ways to the temporary folder must agree.
  CBasicString temp;
  ASSERT_TRUE(GetTempDirectory(temp));
  CBasicString viaKind;
  ASSERT_TRUE(GetSystemFolderPath(PORTABLE_FOLDER_TEMP, viaKind));
  EXPECT_EQ(Text(viaKind), Text(temp));
}

}  // namespace
