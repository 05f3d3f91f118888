// The native layer's reduction of machine memory figures to the 32-bit record.
#if !defined(_WIN32)
#include <gtest/gtest.h>
#include "platform/posix/MemoryCounts.h"

namespace {

// The 64-bit type matters: 64 * 1024 * kMB is 2^36, which would not fit in 32 bits.
constexpr uint64_t kMB = 1024ull * 1024;

TEST(MemoryStatusClamping, FiguresAreClampedAsForA32BitProgram) {
  struct Case {
    vexa::posix::MemoryCounts counts;
    DWORD load, totalPhys, availPhys, totalPageFile, availPageFile;
  };
  // Page file figures include physical memory: in the first row 1024 + 2048 MB gives 0xC0000000,
  // and 256 + 1024 MB gives 0x50000000. Load comes from the unclamped figures, so 48 of 64 GB
  // available is 25 although both physical fields are capped at 0x7FFFFFFF. A third rounds down to
  // 33, and a total of zero gives load 0.
  const Case cases[] = {
      {{1024 * kMB, 256 * kMB, 2048 * kMB, 1024 * kMB}, 75, 0x40000000u, 0x10000000u, 0xC0000000u, 0x50000000u},
      {{64 * 1024 * kMB, 48 * 1024 * kMB, 0, 0}, 25, 0x7FFFFFFFu, 0x7FFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu},
      {{3 * 1024 * kMB, 2 * 1024 * kMB, 0, 0}, 33, 0x7FFFFFFFu, 0x7FFFFFFFu, 0xC0000000u, 0x80000000u},
      {{0, 0, 0, 0}, 0, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    const MEMORYSTATUS status = vexa::posix::MemoryStatusFrom(c.counts);
    // Eight fields of four bytes each.
    EXPECT_EQ(status.dwLength, 32u);
    EXPECT_EQ(status.dwMemoryLoad, c.load);
    EXPECT_EQ(status.dwTotalPhys, c.totalPhys);
    EXPECT_EQ(status.dwAvailPhys, c.availPhys);
    EXPECT_EQ(status.dwTotalPageFile, c.totalPageFile);
    EXPECT_EQ(status.dwAvailPageFile, c.availPageFile);
    EXPECT_LE(status.dwAvailVirtual, status.dwTotalVirtual);
  }
}

}  // namespace
#endif
