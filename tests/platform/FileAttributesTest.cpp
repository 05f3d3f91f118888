// GetFileAttributesW and SetFileAttributesW.
#include <gtest/gtest.h>

#include "tests/platform/PlatformTestSupport.h"

namespace vexa::test {
namespace {

// Checks which attribute bits files and folders report, which of them can be set, and which error
// each kind of bad path gives. Expected values are mostly compared whole, so an extra bit fails a
// test as surely as a missing one. The last test applies the same error checks to deletion.
// Several cases set attributes first and read them back through a separate call, so both functions
// have to agree.
TEST(FileAttributes, EntriesReportTheirKind) {
  TempDir temp;
  temp.WriteFile(W16("plain.txt"), "x");
  temp.WriteFile(W16(".dotted"), "x");
  temp.WriteFile(W16("locked.txt"), "x");
  temp.MakeDir(W16("folder"));
  temp.MakeDir(W16(".dotfolder"));
  // Only the read-only bit is passed, yet the table expects the archive bit beside it.
  ASSERT_TRUE(SetFileAttributesW(temp.Join(W16("locked.txt")).c_str(), FILE_ATTRIBUTE_READONLY));
  const struct {
    const char* name;
    DWORD attributes;
  } cases[] = {
      {"plain.txt", FILE_ATTRIBUTE_ARCHIVE},
      {".dotted", FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_HIDDEN},
      {"locked.txt", FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_READONLY},
      {"folder", FILE_ATTRIBUTE_DIRECTORY},
      {".dotfolder", FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_HIDDEN},
      {"FOLDER", FILE_ATTRIBUTE_DIRECTORY},
  };
  for (const auto& c : cases)
    EXPECT_EQ(GetFileAttributesW(temp.Join(FromUtf8(c.name)).c_str()), c.attributes) << c.name;
  // Windows refuses to delete a read-only file, so the bit is taken off before the temporary
  // folder goes.
  SetFileAttributesW(temp.Join(W16("locked.txt")).c_str(), FILE_ATTRIBUTE_NORMAL);
}

TEST(FileAttributes, MissingEntriesTellFileFromPath) {
  TempDir temp;
  temp.WriteFile(W16("file"), "x");
  // A missing last name and a missing folder before it give different codes, and "?" is not
  // allowed in a name at all.
  const struct {
    const char* what;
    WString path;
    DWORD error;
  } cases[] = {
      {"missing entry", temp.Join(W16("missing")), ERROR_FILE_NOT_FOUND},
      {"missing folder on the way", temp.Join(W16("missing\\x")), ERROR_PATH_NOT_FOUND},
      {"invalid name", temp.Join(W16("a?b")), ERROR_INVALID_NAME},
  };
  for (const auto& c : cases) {
    SetLastError(0);
    EXPECT_EQ(GetFileAttributesW(c.path.c_str()), INVALID_FILE_ATTRIBUTES) << c.what;
    EXPECT_EQ(GetLastError(), c.error) << c.what;
    // Cleared again so that the set call must report the error itself and not pass on the one from
    // the get call.
    SetLastError(0);
    EXPECT_FALSE(SetFileAttributesW(c.path.c_str(), FILE_ATTRIBUTE_NORMAL)) << c.what;
    EXPECT_EQ(GetLastError(), c.error) << c.what;
  }
}

TEST(FileAttributes, ReadOnlyBitComesAndGoes) {
  TempDir temp;
  temp.WriteFile(W16("f"), "x");
  const WString path = temp.Join(W16("f"));
  ASSERT_TRUE(SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_READONLY));
  EXPECT_NE(GetFileAttributesW(path.c_str()) & FILE_ATTRIBUTE_READONLY, 0u);
  // FILE_ATTRIBUTE_NORMAL stands for no other attributes, so setting it removes the read-only bit.
  ASSERT_TRUE(SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL));
  EXPECT_EQ(GetFileAttributesW(path.c_str()) & FILE_ATTRIBUTE_READONLY, 0u);
  // A read-only file cannot be opened for writing, so this open shows that the bit is gone in
  // effect and not just in the report.
  ScopedHandle writer(OpenFile(path, GENERIC_WRITE, 0, OPEN_EXISTING));
  EXPECT_TRUE(writer.Valid()) << GetLastError();
}

// A folder's read-only bit is not honoured: entries are still made in it.
TEST(FileAttributes, FoldersIgnoreTheReadOnlyBit) {
  TempDir temp;
  temp.MakeDir(W16("dir"));
  const WString folder = temp.Join(W16("dir"));
  // The call succeeds even though the bit does not appear afterwards.
  ASSERT_TRUE(SetFileAttributesW(folder.c_str(), FILE_ATTRIBUTE_READONLY)) << GetLastError();
  EXPECT_EQ(GetFileAttributesW(folder.c_str()), FILE_ATTRIBUTE_DIRECTORY);  // as Wine reports it
  ScopedHandle made(OpenFile(temp.Join(W16("dir\\new")), GENERIC_WRITE, 0, CREATE_NEW));
  EXPECT_TRUE(made.Valid()) << GetLastError();
}

// A trailing separator names a folder: after a file's name it is refused.
TEST(FileAttributes, TrailingSeparatorAfterAFileIsRefused) {
  TempDir temp;
  temp.WriteFile(W16("file"), "x");
  temp.MakeDir(W16("dir"));
  const WString file = temp.Join(W16("file\\"));
  const WString folder = temp.Join(W16("dir\\"));
  SetLastError(0);
  // The same path gives "path not found" when read and "invalid name" when set, so the two codes
  // must not be merged.
  EXPECT_EQ(GetFileAttributesW(file.c_str()), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
  SetLastError(0);
  EXPECT_FALSE(SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_HIDDEN));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_NAME));
  // The refused call asked for the hidden bit; the exact match shows that nothing was applied to
  // the file.
  EXPECT_EQ(GetFileAttributesW(temp.Join(W16("file")).c_str()), FILE_ATTRIBUTE_ARCHIVE);
  // On a folder the trailing separator is accepted, and the system bit is kept and reported,
  // unlike the read-only one.
  EXPECT_TRUE(SetFileAttributesW(folder.c_str(), FILE_ATTRIBUTE_SYSTEM)) << GetLastError();
  EXPECT_EQ(GetFileAttributesW(folder.c_str()), FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_SYSTEM);
}

TEST(FileAttributes, DeleteFileRefusesFoldersAndMissingFiles) {
  TempDir temp;
  temp.MakeDir(W16("dir"));
  // An existing folder gives "access denied" rather than "not found", so a caller can tell the
  // wrong kind of entry from a missing one.
  const struct {
    WString path;
    DWORD error;
  } cases[] = {
      {temp.Join(W16("dir")), ERROR_ACCESS_DENIED},
      {temp.Join(W16("missing")), ERROR_FILE_NOT_FOUND},
      {temp.Join(W16("missing\\x")), ERROR_PATH_NOT_FOUND},
  };
  for (const auto& c : cases) {
    SetLastError(0);
    EXPECT_FALSE(DeleteFileW(c.path.c_str()));
    EXPECT_EQ(GetLastError(), c.error) << ToUtf8(c.path);
  }
  EXPECT_TRUE(temp.Exists(W16("dir")));
}

}  // namespace
}  // namespace vexa::test
