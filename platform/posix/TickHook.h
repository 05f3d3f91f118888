#pragma once
// Native-only test hook for GetTickCount: tests that must stand at the edges of a
// tick-based cache set the tick to a value of their choice and release it afterwards.

#include <cstdint>

namespace vexa::posix {

// From now on GetTickCount returns exactly this value (on every thread) until released.
void SetTickCountForTest(uint32_t tick);
// GetTickCount follows the monotonic clock again.
void ReleaseTickCountForTest();

}  // namespace vexa::posix
