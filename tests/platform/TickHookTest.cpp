// The native layer's tick hook (there is no such hook on Windows).
#if !defined(_WIN32)
#include <gtest/gtest.h>
#include "platform/Win32.h"
#include "platform/posix/TickHook.h"

namespace {

TEST(TickHook, HoldsTheTickUntilReleased) {
  for (uint32_t tick : {0u, 4999u, 0xFFFFFFFFu}) {
    vexa::posix::SetTickCountForTest(tick);
    EXPECT_EQ(GetTickCount(), tick);
    Sleep(20);
    EXPECT_EQ(GetTickCount(), tick);
  }
  vexa::posix::ReleaseTickCountForTest();
  const DWORD before = GetTickCount();
  Sleep(30);
  EXPECT_GE(GetTickCount() - before, 30u);
}

}  // namespace
#endif
