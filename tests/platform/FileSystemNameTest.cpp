// The native layer's Windows names for POSIX file systems.
#if !defined(_WIN32)
#include <gtest/gtest.h>
#include "platform/posix/FileSystemNames.h"
#include "tests/support/TestSupport.h"

namespace {

TEST(FileSystemNames, AsWindowsOnUnixLayersName) {
  struct Case {
    int64_t type;
    uint64_t clusters;
    const char* name;
    bool optical;
  };
  const Case cases[] = {
      {0xEF53, 1000000, "NTFS", false},      // ext2/3/4
      {0x01021994, 10, "NTFS", false},       // tmpfs
      {0x794C7630, 10, "NTFS", false},       // overlay
      {0x4d44, 65524, "FAT", false},         // vfat with a FAT16 cluster count
      {0x4d44, 65525, "FAT32", false},
      {0x9660, 300000, "CDFS", true},
      {0x15013346, 300000, "UDF", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(vexa::test::ToUtf8(vexa::posix::FileSystemNameFor(c.type, c.clusters)), c.name);
    EXPECT_EQ(vexa::posix::IsOpticalFileSystem(c.type), c.optical);
  }
}

}  // namespace
#endif
