// A folder's listing and the file systems mounted on its entries (native build only): an
// entry on another device gets no file identifier, since its index belongs to another volume
// and the folder's volume serial would not tell it apart (the root folders of many file
// systems share the same small index).
#if !defined(_WIN32)
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <map>
#include <memory>
#include <string>

#include "tests/platform/PlatformTestSupport.h"

namespace vexa::test {
namespace {

// The file identifier of every folder entry of path's listing through its handle.
std::map<std::string, uint64_t> ListedFolderIds(const std::string& path) {
  std::map<std::string, uint64_t> ids;
  ScopedHandle folder(OpenFile(FromUtf8(path), FILE_LIST_DIRECTORY,
                               FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, OPEN_EXISTING,
                               FILE_FLAG_BACKUP_SEMANTICS));
  EXPECT_TRUE(folder.Valid()) << path;
  constexpr DWORD kBytes = 64 * 1024;
  std::unique_ptr<uint64_t[]> buffer(new uint64_t[kBytes / 8]);
  while (folder.Valid() && GetFileInformationByHandleEx(folder.Get(), FileIdBothDirectoryInfo, buffer.get(), kBytes)) {
    for (auto* at = reinterpret_cast<const unsigned char*>(buffer.get());;) {
      const auto* entry = reinterpret_cast<const FILE_ID_BOTH_DIR_INFO*>(at);
      if ((entry->FileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) == FILE_ATTRIBUTE_DIRECTORY)
        ids[ToUtf8(WString(entry->FileName, entry->FileNameLength / sizeof(WCHAR)))] =
            static_cast<uint64_t>(entry->FileId.QuadPart);
      if (entry->NextEntryOffset == 0) break;
      at += entry->NextEntryOffset;
    }
  }
  return ids;
}

// "/" holds the system's mount points (/proc, /sys, /dev where they are mounted) beside folders
// of its own file system: each is checked against its own stat.
TEST(PosixMountPoints, AFolderOnAnotherDeviceGetsNoFileIdAndOneOnTheSameDeviceItsIndex) {
  struct stat root {};
  ASSERT_EQ(stat("/", &root), 0);
  const std::map<std::string, uint64_t> ids = ListedFolderIds("/");
  ASSERT_FALSE(ids.empty());
  int sameDevice = 0;
  for (const auto& [name, id] : ids) {
    struct stat own {};
    if (lstat(("/" + name).c_str(), &own) != 0) continue;
    if (own.st_dev == root.st_dev) {
      ++sameDevice;
      EXPECT_EQ(id, static_cast<uint64_t>(own.st_ino)) << name;
    } else {
      EXPECT_EQ(id, 0u) << name << " is mounted from another device";
    }
  }
  EXPECT_GT(sameDevice, 0);
}

}  // namespace
}  // namespace vexa::test
#endif
