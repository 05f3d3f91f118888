// Trees at the sizes where limits live: 64 levels deep, names of 255 bytes, paths around the
// runtime's 1040-character buffers, and a sparse file above 4 GiB. The walk and the reads
// must show the disk exactly.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include "tests/hardening/DiskTree.h"
#include "tests/hardening/HostWalk.h"
#include "tests/hardening/MountedFolder.h"
#include "tests/hardening/WalkComparison.h"
#include "tools/vexafs/host/OwnedObjects.h"

namespace vexa::test {
namespace {

class Scale : public ::testing::Test {
 protected:
  // Mounts `relative` below the scratch folder and walks it; the walk must show the disk.
  void ExpectWalkShowsDisk(const WString& relative) {
    MountedFolder mounted;
    ASSERT_EQ(mounted.Mount(m_temp.Join(relative)), StatusOk) << ToUtf8(relative);
    const WalkRecord walk = WalkTree(mounted.root());
    EXPECT_EQ(CompareWalkWithDisk(walk, ReadDiskTree(m_temp.Native(relative))), "");
  }

  TempDir m_temp;
};

// One folder of many entries (the benchmark bench_walk_memory goes to 200,000): every entry is
// handed out exactly once and read.
TEST_F(Scale, FolderOfTwoThousandEntries) {
  m_temp.MakeDir(W16("wide"));
  for (int i = 0; i < 2000; ++i) {
    std::ofstream(m_temp.Native(W16("wide\\e") + FromUtf8(std::to_string(i)))) << (i % 3 == 0 ? "" : "x");
  }
  ExpectWalkShowsDisk(W16("wide"));
}

// One-letter folder names keep the deepest path below the Win32 path limit of 260 characters
// (MAX_PATH), so that the case runs on Windows too.
TEST_F(Scale, TreeSixtyFourLevelsDeep) {
  WString path = W16("deep");
  for (int level = 0; level < 64; ++level) {
    path += W16("\\d");
    m_temp.MakeDir(path);
    m_temp.WriteFile(path + W16("\\level.txt"), "level " + std::to_string(level));
  }
  ExpectWalkShowsDisk(W16("deep"));
}

#if !defined(_WIN32)
// Beyond MAX_PATH, where the Win32 API of Windows refuses paths without the long-path prefix:
// on our native layer only.

// 255 bytes on the disk, in one-, two-, three- and four-byte characters (the last ones as
// surrogate pairs in UTF-16), as file and as folder names.
TEST_F(Scale, NamesOfTwoHundredFiftyFiveBytes) {
  const std::string names[] = {
      std::string(255, 'n'),
      [] { std::string s; for (int i = 0; i < 127; ++i) s += "\xC3\xA9"; return s + "x"; }(),
      [] { std::string s; for (int i = 0; i < 85; ++i) s += "\xE2\x82\xAC"; return s; }(),
      [] { std::string s; for (int i = 0; i < 63; ++i) s += "\xF0\x9F\x98\x80"; return s + "xyz"; }(),
  };
  for (const std::string& name : names) {
    ASSERT_EQ(name.size(), 255u);
    const WString wide = FromUtf8(name);
    m_temp.MakeDir(W16("names\\folders\\") + wide);
    m_temp.WriteFile(W16("names\\folders\\") + wide + W16("\\") + wide, name.substr(0, 12));
    m_temp.MakeDir(W16("names\\files"));
    m_temp.WriteFile(W16("names\\files\\") + wide, name);
  }
  ExpectWalkShowsDisk(W16("names"));
}

// Folders and files whose full paths are 1039, 1040 and 1041 characters long, reached by a
// walk from above, and each such folder mounted by its own path.
TEST_F(Scale, PathsAroundTheFullPathBufferLength) {
  WString chain = W16("long");
  // Components of 200 characters until the last names need between 29 and 232 (a name may
  // have at most 255).
  while (m_temp.Join(chain).size() + 201 < 1039 - 30) chain += W16("\\") + WString(200, W16('c'));
  m_temp.MakeDir(chain);
  const size_t folderLength = m_temp.Join(chain).size() + 1;  // with the separator
  std::vector<WString> mountable;
  for (size_t total : {1039u, 1040u, 1041u}) {
    ASSERT_LT(folderLength, total - 2);
    const WString file = chain + W16("\\") + WString(total - folderLength, W16('f'));
    const WString folder = chain + W16("\\") + WString(total - folderLength, W16('d'));
    m_temp.WriteFile(file, "file of " + std::to_string(total));
    m_temp.MakeDir(folder);
    m_temp.WriteFile(folder + W16("\\x"), "inside " + std::to_string(total));
    ASSERT_EQ(m_temp.Join(file).size(), total);
    ASSERT_EQ(m_temp.Join(folder).size(), total);
    mountable.push_back(folder);
  }
  ExpectWalkShowsDisk(W16("long"));
  for (const WString& folder : mountable) ExpectWalkShowsDisk(folder);
}

#endif

// A sparse file of 5 GiB and a little more, with marks around the 4 GiB boundary and at the
// end; seeks to positions whose low 32 bits are all ones are positions, not failures.
TEST_F(Scale, SparseFileAboveFourGibibytes) {
  const uint64_t size = (5ull << 30) + 64;
  const uint64_t boundary = 1ull << 32;
  m_temp.MakeDir(W16("sparse"));
  const auto native = m_temp.Native(W16("sparse\\big"));
  {
    std::ofstream out(native, std::ios::binary);
    out << "head";
  }
  std::filesystem::resize_file(native, size);
  {
    std::fstream out(native, std::ios::binary | std::ios::in | std::ios::out);
    out.seekp(static_cast<std::streamoff>(boundary - 2));
    out << "ABCD";
    out.seekp(static_cast<std::streamoff>(size - 4));
    out << "tail";
  }
  MountedFolder mounted;
  ASSERT_EQ(mounted.Mount(m_temp.Join(W16("sparse"))), StatusOk);
  IVexaFileSystemEntry* file = nullptr;
  ASSERT_EQ(mounted.root()->GetFirstChild(&file), StatusOk);
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(file->GetSize(), size);
  IVexaFileSystemFileHandle* opened = nullptr;
  ASSERT_EQ(file->OpenFile(&opened), StatusOk);
  vexafs::host::OwnedHandle handle(opened);

  const struct {
    int64_t distance;
    int32_t origin;
    int64_t position;
    uint64_t count;  // only the low 32 bits are a count
    std::string bytes;
  } cases[] = {
      {static_cast<int64_t>(boundary - 1), 0, static_cast<int64_t>(boundary - 1), 2, "BC"},
      {static_cast<int64_t>(boundary), 0, static_cast<int64_t>(boundary), 1, "C"},
      {-3, 1, static_cast<int64_t>(boundary - 2), (1ull << 32) | 4, "ABCD"},
      {-4, 2, static_cast<int64_t>(size - 4), 100, "tail"},
      {0, 2, static_cast<int64_t>(size), 10, ""},
      {-static_cast<int64_t>(size), 2, 0, 4, "head"},
      {static_cast<int64_t>((2ull << 32) - 1), 7, static_cast<int64_t>((2ull << 32) - 1), 4, ""},
      {static_cast<int64_t>(boundary - 1), 0, static_cast<int64_t>(boundary - 1), 0, ""},
  };
  for (const auto& c : cases) {
    const std::string context = std::to_string(c.distance) + " from " + std::to_string(c.origin);
    EXPECT_EQ(handle->Seek(c.distance, c.origin), c.position) << context;
    EXPECT_EQ(handle->GetLastErrorCode(), StatusOk) << context;
    char buffer[128];
    std::memset(buffer, 0x55, sizeof buffer);
    const int64_t got = handle->Read(buffer, c.count);
    EXPECT_EQ(got, static_cast<int64_t>(c.bytes.size())) << context;
    EXPECT_EQ(handle->GetLastErrorCode(), StatusOk) << context;
    if (got >= 0) {
      EXPECT_EQ(std::string(buffer, static_cast<size_t>(got)), c.bytes) << context;
    }
  }
  EXPECT_EQ(mounted.root()->ReleaseChild(&file), StatusOk);
}

}  // namespace
}  // namespace vexa::test
