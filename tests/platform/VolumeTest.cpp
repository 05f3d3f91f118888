// Drive types, volume information and free space against the Win32 names.
#include <gtest/gtest.h>
#include "platform/Win32.h"
#include "tests/support/TestSupport.h"

namespace {

using vexa::test::TempDir;
using vexa::test::ToUtf8;
using vexa::test::WString;

// The drive that holds the scratch folders ("Z:" natively).
WString DriveOf(const TempDir& folder) { return folder.Path().substr(0, 2); }

// A drive letter that no system under test has.
const wchar16 kMissingDrive[] = W16("Q:\\");

// The root may be written with a backslash, with a slash or as a bare drive, and a lone backslash
// means the root of the current drive. An absent drive, an unreachable share and a missing folder
// all give DRIVE_NO_ROOT_DIR.
TEST(DriveType, DriveRootsAreFixedAndAnythingElseHasNoRoot) {
  TempDir folder;
  const WString drive = DriveOf(folder);
  WString lower = drive + W16("/");
  // Setting bit 0x20 turns an ASCII capital into its small letter, 'Z' (0x5A) into 'z' (0x7A).
  // Together with the slash above, this one case covers both letter case and separator.
  lower[0] = static_cast<wchar16>(lower[0] | 0x20);
  struct Case {
    WString root;
    UINT type;
  };
  const Case cases[] = {
      {drive + W16("\\"), DRIVE_FIXED},
      {drive, DRIVE_FIXED},
      {lower, DRIVE_FIXED},
      {W16("\\"), DRIVE_FIXED},
      {kMissingDrive, DRIVE_NO_ROOT_DIR},
      {W16("\\\\no-such-server\\share\\"), DRIVE_NO_ROOT_DIR},
      {folder.Join(W16("missing\\")), DRIVE_NO_ROOT_DIR},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(ToUtf8(c.root));
    EXPECT_EQ(GetDriveTypeW(c.root.c_str()), c.type);
  }
  // A null root stands for the root of the current directory's drive.
  EXPECT_EQ(GetDriveTypeW(nullptr), static_cast<UINT>(DRIVE_FIXED));
}

TEST(VolumeInformation, DriveRootDescribesItsFileSystem) {
  TempDir folder;
  const WString root = DriveOf(folder) + W16("\\");
  WCHAR volumeName[256], fileSystem[256];
  DWORD serial = 0, longestName = 0, flags = 0;
  ASSERT_TRUE(GetVolumeInformationW(root.c_str(), volumeName, 256, &serial, &longestName, &flags, fileSystem, 256));
  EXPECT_EQ(ToUtf8(fileSystem), "NTFS");  // an ordinary POSIX file system reads as NTFS
  EXPECT_EQ(longestName, 255u);
  EXPECT_NE(flags & FILE_CASE_PRESERVED_NAMES, 0u);
  // Only the file-system name is asked for, as the runtime asks.
  EXPECT_TRUE(GetVolumeInformationW(root.c_str(), nullptr, 0, nullptr, nullptr, nullptr, fileSystem, 256));
  // Null as the root is accepted too and means the root of the current directory.
  EXPECT_TRUE(GetVolumeInformationW(nullptr, nullptr, 0, nullptr, nullptr, nullptr, fileSystem, 256));
}

TEST(VolumeInformation, RefusesWhatIsNotAVolumeRoot) {
  TempDir folder;
  const WString root = DriveOf(folder) + W16("\\");
  struct Case {
    WString root;
    DWORD error;
  };
  // An existing folder and a missing one give the same error when they end in a backslash, so
  // callers can't use it to tell whether the folder exists.
  const Case cases[] = {
      {folder.Path() + W16("\\"), ERROR_DIR_NOT_ROOT},
      {folder.Join(W16("missing\\")), ERROR_DIR_NOT_ROOT},
#if !defined(_WIN32)
      // A root must end in a separator. Wine resolves the path first and answers by what it
      // finds (a bare drive whose current folder is the root passes there).
      {folder.Path(), ERROR_INVALID_NAME},
      {DriveOf(folder), ERROR_INVALID_NAME},
#endif
      {kMissingDrive, ERROR_PATH_NOT_FOUND},
      {W16(""), ERROR_PATH_NOT_FOUND},
  };
  WCHAR fileSystem[256];
  for (const Case& c : cases) {
    SCOPED_TRACE(ToUtf8(c.root));
    // Cleared before each call so that an error left by the previous case can't satisfy the check.
    SetLastError(0);
    EXPECT_FALSE(GetVolumeInformationW(c.root.c_str(), nullptr, 0, nullptr, nullptr, nullptr, fileSystem, 256));
    EXPECT_EQ(GetLastError(), c.error);
  }
  SetLastError(0);
  // The root is valid here and the buffer is at fault: "NTFS" needs five units with its terminator
  // and gets four.
  EXPECT_FALSE(GetVolumeInformationW(root.c_str(), nullptr, 0, nullptr, nullptr, nullptr, fileSystem, 4));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_BAD_LENGTH));
  WCHAR volumeName[1];
  SetLastError(0);
  // A name buffer that is given but has size 0 is refused, whereas a null buffer with size 0 means
  // the name is not wanted.
  EXPECT_FALSE(GetVolumeInformationW(root.c_str(), volumeName, 0, nullptr, nullptr, nullptr, nullptr, 0));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_BAD_LENGTH));
}

TEST(DiskFreeSpace, ClustersAgreeWithByteCounts) {
  TempDir folder;
  // Unlike the volume query, the free-space calls take a folder inside the drive, with or without
  // a closing backslash.
  for (const WString& path : {DriveOf(folder) + W16("\\"), folder.Path(), folder.Path() + W16("\\")}) {
    SCOPED_TRACE(ToUtf8(path));
    DWORD sectorsPerCluster = 0, bytesPerSector = 0, freeClusters = 0, totalClusters = 0;
    ASSERT_TRUE(GetDiskFreeSpaceW(path.c_str(), &sectorsPerCluster, &bytesPerSector, &freeClusters, &totalClusters));
    EXPECT_GE(bytesPerSector, 512u);
    // A power of two has a single bit set, so clearing the lowest one leaves 0: 512 & 511 is 0.
    EXPECT_EQ(bytesPerSector & (bytesPerSector - 1), 0u);
    EXPECT_GE(sectorsPerCluster, 1u);
    EXPECT_LE(freeClusters, totalClusters);

    ULARGE_INTEGER available, total, totalFree;
    ASSERT_TRUE(GetDiskFreeSpaceExW(path.c_str(), &available, &total, &totalFree));
    // The space open to the caller can be smaller than the total free space, for example under a
    // disk quota, so equality is not demanded.
    EXPECT_LE(available.QuadPart, totalFree.QuadPart);
    EXPECT_LE(totalFree.QuadPart, total.QuadPart);
    // Widened before the multiplication so that the later products with cluster counts are
    // computed in 64 bits.
    const uint64_t cluster = static_cast<uint64_t>(sectorsPerCluster) * bytesPerSector;
    // The cluster count has 32 bits, so a count at its maximum may not describe the whole volume
    // and the comparison is skipped.
    if (totalClusters < 0xFFFFFFFFu) {
      // The part of the volume beyond the last whole cluster must be smaller than one cluster:
      // 10,000 bytes in clusters of 4096 make 2 clusters with 1808 left over. If the clusters
      // claimed more than the total, the unsigned difference would wrap to a huge value and fail
      // as well.
      EXPECT_LT(total.QuadPart - static_cast<uint64_t>(totalClusters) * cluster, cluster);
    }
  }
}

TEST(DiskFreeSpace, ErrorsForWhatIsNoFolder) {
  TempDir folder;
  folder.WriteFile(W16("file.bin"), "x");
  struct Case {
    WString path;
    DWORD error;
  };
  // A missing folder on an existing drive and a missing drive give different errors, and the empty
  // path is answered like the missing drive.
  const Case cases[] = {
      {folder.Join(W16("missing\\")), ERROR_FILE_NOT_FOUND},
      {kMissingDrive, ERROR_PATH_NOT_FOUND},
      {W16(""), ERROR_PATH_NOT_FOUND},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(ToUtf8(c.path));
    DWORD a, b, d, e;
    SetLastError(0);
    EXPECT_FALSE(GetDiskFreeSpaceW(c.path.c_str(), &a, &b, &d, &e));
    EXPECT_EQ(GetLastError(), c.error);
    ULARGE_INTEGER available;
    SetLastError(0);
    // Both free-space calls must report the same error for the same path. The two totals are
    // optional and may be null.
    EXPECT_FALSE(GetDiskFreeSpaceExW(c.path.c_str(), &available, nullptr, nullptr));
    EXPECT_EQ(GetLastError(), c.error);
  }
  ULARGE_INTEGER available;
  SetLastError(0);
  EXPECT_FALSE(GetDiskFreeSpaceExW(folder.Join(W16("file.bin")).c_str(), &available, nullptr, nullptr));
  // A path that exists but names a file has an error of its own, distinct from that of a missing
  // path.
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_DIRECTORY));
}

}  // namespace
