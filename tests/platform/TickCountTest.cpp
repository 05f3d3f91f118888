// GetTickCount and Sleep against the Win32 names.
#include <gtest/gtest.h>
#include "platform/Win32.h"

namespace {

TEST(TickCount, AdvancesWithSleep) {
  const DWORD before = GetTickCount();
  Sleep(200);
  const DWORD elapsed = GetTickCount() - before;  // unsigned: correct across a wrap
  // The system tick has a granularity of up to ~16 ms.
  EXPECT_GE(elapsed, 180u);
  EXPECT_LT(elapsed, 5000u);
}

}  // namespace
