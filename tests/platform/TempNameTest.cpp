// _wtempnam and _wmktemp_s: names of files that do not exist yet.
#include <gtest/gtest.h>
#include <cerrno>
#include <cstdlib>
#include "platform/Win32.h"
#include "tests/platform/PlatformTestSupport.h"
#include "tests/platform/ScopedEnvironment.h"
#include "tests/support/TestSupport.h"

namespace {

using vexa::test::ScopedEnvironment;
using vexa::test::TempDir;
using vexa::test::ToUtf8;
using vexa::test::WString;

// Checks the file names that _wtempnam and _wmktemp_s hand out, mostly against scratch folders on
// disk. TempName copies a name out of the runtime's block and turns a failed call into an empty
// string. NameIn then strips the folder's prefix, so one non-empty check shows both that a name
// came back and that it lies in the expected folder. The _wtempnam tests pin TMP first, because
// that variable can outrank the folder argument. To see how a taken name is handled, the tests
// create a file under the first result and ask again.
bool Exists(const WString& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// The name relative to its folder; empty when it lies elsewhere.
WString NameIn(const TempDir& folder, const WCHAR* path) {
  const WString prefix = folder.Path() + W16("\\");
  const WString full(path);
  // The compare clamps its count to the length of the path, so a path shorter than the prefix,
  // even the empty string from a failed call, compares unequal and gives an empty name.
  return full.compare(0, prefix.size(), prefix) == 0 ? full.substr(prefix.size()) : WString();
}

// An empty folder stands for none.
WString TempName(const WString& folder, const wchar16* prefix) {
  WCHAR* name = _wtempnam(folder.empty() ? nullptr : folder.c_str(), prefix);
  const WString result = name != nullptr ? WString(name) : WString();
  // The name must be copied before this line releases it. Freeing null does nothing, so the failed
  // case needs no branch.
  free(name);
  return result;
}

TEST(TempName, NamesAFreshFileInTheFolder) {
  TempDir folder;
  ScopedEnvironment tmp("TMP", nullptr);
  const WString first = TempName(folder.Path(), W16("vx"));
  const WString name = NameIn(folder, first.c_str());
  // The two letters of the prefix must be followed by at least one generated character.
  ASSERT_GE(name.size(), 3u) << ToUtf8(first);
  EXPECT_EQ(name.substr(0, 2), WString(W16("vx")));
  EXPECT_FALSE(Exists(first));
  folder.WriteFile(name, "taken");
  const WString second = TempName(folder.Path(), W16("vx"));
  EXPECT_NE(second, first);
  EXPECT_FALSE(Exists(second));
}

TEST(TempName, TmpFolderWinsWhenItExists) {
  TempDir folder, tmpFolder;
  {
    // Both folders exist here, so a name inside tmpFolder can come only from TMP taking precedence
    // over the argument.
    ScopedEnvironment tmp("TMP", ToUtf8(tmpFolder.Path()).c_str());
    EXPECT_FALSE(NameIn(tmpFolder, TempName(folder.Path(), W16("vx")).c_str()).empty());
  }
  // Windows documents that a TMP naming no folder is passed over; Wine fails the call.
  if (vexa::test::RunningOnWine()) return;
  ScopedEnvironment tmp("TMP", ToUtf8(folder.Join(W16("missing"))).c_str());
  EXPECT_FALSE(NameIn(folder, TempName(folder.Path(), W16("vx")).c_str()).empty());
}

TEST(TempName, NoNameWhenTmpAndTheFolderAreBothMissing) {
  TempDir folder;
  ScopedEnvironment tmp("TMP", ToUtf8(folder.Join(W16("missing-tmp"))).c_str());
  // Called directly and not through TempName, because the null result itself is under test.
  EXPECT_EQ(_wtempnam(folder.Join(W16("missing")).c_str(), W16("vx")), nullptr);
}

TEST(TempName, CurrentFolderWhenNoFolderIsGiven) {
  // Windows documents the current folder as the last resort; Wine fails instead.
  if (vexa::test::RunningOnWine()) GTEST_SKIP() << "Wine gives no name";
  TempDir folder;
  WCHAR saved[1040];
  // The current directory belongs to the whole process, so it is saved here and put back before
  // the results are checked. A failed expectation then can't leave later tests in the scratch
  // folder.
  ASSERT_GT(GetCurrentDirectoryW(1040, saved), 0u);
  ASSERT_TRUE(SetCurrentDirectoryW(folder.Path().c_str()));
  ScopedEnvironment tmp("TMP", nullptr);
  const WString withoutFolder = TempName(WString(), W16("vx"));
  WCHAR* missingFolder = _wtempnam(folder.Join(W16("missing")).c_str(), W16("vx"));
  const WString inCurrent = missingFolder != nullptr ? WString(missingFolder) : WString();
  free(missingFolder);
  ASSERT_TRUE(SetCurrentDirectoryW(saved));
  EXPECT_FALSE(NameIn(folder, withoutFolder.c_str()).empty()) << ToUtf8(withoutFolder);
  EXPECT_FALSE(NameIn(folder, inCurrent.c_str()).empty()) << ToUtf8(inCurrent);
}

TEST(MakeTemp, CompletesTheLastSixPlaceholders) {
  TempDir folder;
  // Nine placeholders follow "abc", but just the last six are replaced. The name is therefore
  // "abcXXX", one letter and five digits, 12 characters together.
  const WString pattern = folder.Join(W16("abcXXXXXXXXX"));
  WCHAR name[300];
  ASSERT_LT(pattern.size(), 300u);
  // WString::copy writes no terminator, so the next line adds it. The size check above leaves room
  // for it.
  pattern.copy(name, pattern.size());
  name[pattern.size()] = 0;
  ASSERT_EQ(_wmktemp_s(name, 300), 0);
  const WString made = NameIn(folder, name);
  ASSERT_EQ(made.size(), 12u) << ToUtf8(name);
  EXPECT_EQ(made.substr(0, 6), WString(W16("abcXXX")));
  EXPECT_EQ(made[6], W16('a'));
  for (size_t i = 7; i < 12; ++i) EXPECT_TRUE(made[i] >= W16('0') && made[i] <= W16('9')) << ToUtf8(made);
  EXPECT_FALSE(Exists(name));

  // With that name taken, the same template gets the next letter.
  folder.WriteFile(made, "taken");
  // The call completed the template in place, so the placeholders must be restored before it can
  // be used again.
  pattern.copy(name, pattern.size());
  name[pattern.size()] = 0;
  ASSERT_EQ(_wmktemp_s(name, 300), 0);
  // The five digits stay the same and the letter moves on: abcXXXa01234 would be followed by
  // abcXXXb01234.
  EXPECT_EQ(NameIn(folder, name), made.substr(0, 6) + W16("b") + made.substr(7));
}

TEST(MakeTemp, RefusesBadTemplates) {
  WCHAR fewPlaceholders[] = W16("abcXXXXX");
  errno = 0;
  // The size is right, eight characters and the terminator, so the refusal comes from having five
  // placeholders instead of six.
  EXPECT_EQ(_wmktemp_s(fewPlaceholders, 9), EINVAL);
  EXPECT_EQ(errno, EINVAL);
  WCHAR placeholdersInside[] = W16("aXXXXXXb");
  EXPECT_EQ(_wmktemp_s(placeholdersInside, 9), EINVAL);
  WCHAR tooSmall[] = W16("abcXXXXXX");
  // No terminator lies within the first five units. The call fails and also empties the buffer,
  // which the next line checks.
  EXPECT_EQ(_wmktemp_s(tooSmall, 5), EINVAL);
  EXPECT_EQ(tooSmall[0], 0);
  EXPECT_EQ(_wmktemp_s(nullptr, 10), EINVAL);
}

}  // namespace
