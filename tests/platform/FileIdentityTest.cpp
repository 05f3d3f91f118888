// Which file a handle is and what kind (GetFileInformationByHandle, GetFileType), and
// verbatim paths ("\\?\"), which the system takes exactly as written.
#include <gtest/gtest.h>

#include "tests/platform/PlatformTestSupport.h"

namespace vexa::test {
namespace {

struct Identity {
  DWORD volume = 0;
  DWORD high = 0;
  DWORD low = 0;
  bool operator==(const Identity& other) const {
    return volume == other.volume && high == other.high && low == other.low;
  }
};

// The identity of the entry path names, opened without access as a folder may be.
Identity IdentityOf(const WString& path) {
  ScopedHandle handle(OpenFile(path, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                               OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS));
  EXPECT_TRUE(handle.Valid()) << ToUtf8(path) << ": " << GetLastError();
  BY_HANDLE_FILE_INFORMATION information{};
  EXPECT_TRUE(handle.Valid() && GetFileInformationByHandle(handle.Get(), &information)) << ToUtf8(path);
  return Identity{information.dwVolumeSerialNumber, information.nFileIndexHigh,
                  information.nFileIndexLow};
}

TEST(FileIdentity, EverySpellingOfAFolderIsOneFileAndOtherEntriesAreOthers) {
  TempDir temp;
  temp.MakeDir(W16("Folder\\inner"));
  temp.WriteFile(W16("file.txt"), "12345");
  const Identity folder = IdentityOf(temp.Join(W16("Folder")));
  EXPECT_EQ(IdentityOf(temp.Join(W16("folder"))), folder);
  EXPECT_EQ(IdentityOf(temp.Join(W16("Folder\\inner\\..\\"))), folder);
  EXPECT_EQ(IdentityOf(W16("\\\\?\\") + temp.Join(W16("Folder"))), folder);
  EXPECT_FALSE(IdentityOf(temp.Join(W16("Folder\\inner"))) == folder);
  EXPECT_FALSE(IdentityOf(temp.Path()) == folder);

  ScopedHandle file(OpenFile(temp.Join(W16("file.txt")), GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING));
  ASSERT_TRUE(file.Valid());
  BY_HANDLE_FILE_INFORMATION information{};
  ASSERT_TRUE(GetFileInformationByHandle(file.Get(), &information));
  EXPECT_EQ(information.nFileSizeLow, 5u);
  EXPECT_EQ(information.nFileSizeHigh, 0u);
  EXPECT_EQ(information.nNumberOfLinks, 1u);
  EXPECT_EQ(information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY, 0u);
  EXPECT_EQ(information.dwVolumeSerialNumber, folder.volume);
  EXPECT_EQ(GetFileType(file.Get()), static_cast<DWORD>(FILE_TYPE_DISK));
}

TEST(FileIdentity, VerbatimPathsAreTakenAsWrittenOrRefusedAsInvalidNames) {
  TempDir temp;
  temp.MakeDir(W16("sub"));
  temp.WriteFile(W16("name"), "own");
  const WString verbatim = W16("\\\\?\\") + temp.Path();
  EXPECT_NE(GetFileAttributesW((verbatim + W16("\\name")).c_str()), INVALID_FILE_ATTRIBUTES);
  EXPECT_NE(GetFileAttributesW((verbatim + W16("\\NAME")).c_str()), INVALID_FILE_ATTRIBUTES);
  // Nothing is folded, trimmed or turned: such a path names no entry at all.
  const WString refused[] = {
      verbatim + W16("/name"),       verbatim + W16("\\\\name"),
      verbatim + W16("\\.\\name"),   verbatim + W16("\\sub\\..\\name"),
  };
  for (const WString& path : refused) {
    EXPECT_EQ(GetFileAttributesW(path.c_str()), INVALID_FILE_ATTRIBUTES) << ToUtf8(path);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_NAME)) << ToUtf8(path);
    ScopedHandle file(OpenFile(path, GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING));
    EXPECT_FALSE(file.Valid()) << ToUtf8(path);
  }
  // Trailing dots and spaces stay part of the name: these name files that do not exist.
  for (const wchar16* suffix : {W16("\\name."), W16("\\name "), W16("\\name. .")}) {
    EXPECT_EQ(GetFileAttributesW((verbatim + suffix).c_str()), INVALID_FILE_ATTRIBUTES) << ToUtf8(suffix);
    EXPECT_NE(GetFileAttributesW((temp.Path() + suffix).c_str()), INVALID_FILE_ATTRIBUTES) << ToUtf8(suffix);
  }
}

}  // namespace
}  // namespace vexa::test
