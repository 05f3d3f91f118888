// Writing onto a full volume: the system's code comes back and is reported, and everything
// written before the failure is on disk, exactly, after the file is closed.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include "platform/Win32.h"
#include "portable/file/CPortableFile.h"
#include "tests/portable/file/FileTestSupport.h"

namespace {
using vexa::test::FileModel;
using vexa::test::FirstDifference;
using vexa::test::InstalledReporter;
using vexa::test::PatternBytes;
using vexa::test::WString;

constexpr uint64_t kSmallVolumeLimit = 16ull << 20;

// The mounted small volume, or empty when there is none.
WString SmallVolume() {
  const char* folder = std::getenv("VEXA_SMALL_VOLUME");
  if (folder == nullptr || *folder == 0) return WString();
  const WString path = vexa::test::FromUtf8(folder);
  ULARGE_INTEGER available, total, free;
  if (!GetDiskFreeSpaceExW(path.c_str(), &available, &total, &free) || total.QuadPart > kSmallVolumeLimit)
    return WString();
  return path;
}

TEST(DiskFull, EverythingWrittenBeforeTheFailureSurvives) {
  const WString volume = SmallVolume();
  if (volume.empty()) GTEST_SKIP() << "no small volume mounted (VEXA_SMALL_VOLUME)";
  struct Case {
    const char* name;
    int32_t mode;
    const char* module;
  };
  const Case cases[] = {
      {"unbuffered", PFILE_MODE_WRITE | PFILE_MODE_UNBUFFERED, "CPortableUnBufWinPFile"},
      {"buffered", PFILE_MODE_WRITE, "CPortableWinPFile"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const WString path = volume + W16("\\full-") + vexa::test::FromUtf8(c.name);
    FileModel model;
    int32_t failure = 0;
    InstalledReporter installed;
    {
      CPortableFile file(path.c_str(), c.mode);
      // Pieces of an odd size, so that the unbuffered file works across sector boundaries.
      const uint32_t piece = 128 * 1024 + 5;
      for (uint32_t i = 0; i < 64 && failure == 0; ++i) {
        const std::string data = PatternBytes(piece, i);
        uint32_t written = 0;
        failure = file.Write(data.data(), piece, &written);
        model.Write(model.Bytes().size(), data.substr(0, written));
      }
      EXPECT_EQ(failure, ERROR_DISK_FULL);
      EXPECT_EQ(file.GetError(), failure);
      ASSERT_FALSE(installed.reporter.records.empty());
      EXPECT_EQ(installed.reporter.records.back().module, c.module);
      EXPECT_EQ(installed.reporter.records.back().code, failure);
      // Closing trims the file to what was written; some systems refuse even a truncation to
      // the present size while the volume is full (Wine does), which shows here.
      const int32_t closed = file.Close();
      EXPECT_TRUE(closed == 0 || closed == ERROR_DISK_FULL) << closed;
    }
    const std::filesystem::path native = vexa::test::NativePath(path);
    std::string onDisk;
    {
      std::ifstream in(native, std::ios::binary);
      onDisk.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    EXPECT_GT(model.Bytes().size(), 0u);
    EXPECT_EQ(FirstDifference(onDisk, model.Bytes()), "");
    std::filesystem::remove(native);
  }
}

}  // namespace
