// The pool of unbuffered transfers: five page-aligned buffers 128 KiB apart, none beyond
// them, and releases that are not of an in-use pool buffer change nothing.

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <cstring>
#include <thread>
#include <vector>
#include "platform/Win32.h"
#include "portable/file/CPortableBufferPool.h"

namespace {

class BufferPool : public ::testing::Test {
 protected:
  // Takes every free buffer.
  std::vector<void*> TakeAll() {
    std::vector<void*> taken;
    while (void* buffer = CPortableBufferPool::Acquire()) {
      taken.push_back(buffer);
      if (taken.size() > 100) break;
    }
    return taken;
  }
  void ReleaseAll(const std::vector<void*>& buffers) {
    for (void* buffer : buffers) CPortableBufferPool::Release(buffer);
  }
};

TEST_F(BufferPool, FivePageAlignedBuffers128KiBApart) {
  SYSTEM_INFO info;
  GetSystemInfo(&info);
  const std::vector<void*> buffers = TakeAll();
  ASSERT_EQ(buffers.size(), 5u);
  for (size_t i = 0; i < buffers.size(); ++i) {
    const uintptr_t address = reinterpret_cast<uintptr_t>(buffers[i]);
    EXPECT_EQ(address % info.dwPageSize, 0u) << "buffer " << i;
    if (i > 0) {
      EXPECT_EQ(address - reinterpret_cast<uintptr_t>(buffers[i - 1]), 0x20000u);
    }
  }
  // Every byte of every buffer is usable.
  for (void* buffer : buffers) static_cast<unsigned char*>(buffer)[0x1FFFF] = 0xAB;
  EXPECT_EQ(CPortableBufferPool::Acquire(), nullptr);
  ReleaseAll(buffers);
}

TEST_F(BufferPool, ReleasedBufferIsHandedOutAgain) {
  std::vector<void*> buffers = TakeAll();
  ASSERT_EQ(buffers.size(), 5u);
  CPortableBufferPool::Release(buffers[2]);
  EXPECT_EQ(CPortableBufferPool::Acquire(), buffers[2]);
  EXPECT_EQ(CPortableBufferPool::Acquire(), nullptr);
  ReleaseAll(buffers);
}

TEST_F(BufferPool, ForeignAndRepeatedReleasesChangeNothing) {
  std::vector<void*> buffers = TakeAll();
  ASSERT_EQ(buffers.size(), 5u);
  static unsigned char foreign[16];
  const void* const strays[] = {nullptr, foreign, static_cast<unsigned char*>(buffers[0]) + 1,
                                static_cast<unsigned char*>(buffers[4]) + 0x20000};
  for (const void* stray : strays) CPortableBufferPool::Release(const_cast<void*>(stray));
  EXPECT_EQ(CPortableBufferPool::Acquire(), nullptr) << "a foreign release freed a slot";

  CPortableBufferPool::Release(buffers[1]);
  CPortableBufferPool::Release(buffers[1]);
  EXPECT_EQ(CPortableBufferPool::Acquire(), buffers[1]);
  EXPECT_EQ(CPortableBufferPool::Acquire(), nullptr) << "a second release of one buffer freed another slot";
  ReleaseAll(buffers);
  EXPECT_EQ(TakeAll().size(), 5u);
  ReleaseAll(buffers);
}

// Files on several threads take and give back buffers at once: a buffer is never held by two
// of them at the same time (each marks the buffer it holds and finds its mark intact).
TEST_F(BufferPool, BuffersTakenOnSeveralThreadsAreNeverShared) {
  constexpr int kThreads = 8;
  std::atomic<int> shared{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&shared, t] {
      for (int round = 0; round < 2000; ++round) {
        auto* buffer = static_cast<unsigned char*>(CPortableBufferPool::Acquire());
        if (buffer == nullptr) continue;
        std::memset(buffer, t + 1, 64);
        for (int i = 0; i < 64; ++i)
          if (buffer[i] != t + 1) ++shared;
        CPortableBufferPool::Release(buffer);
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(shared.load(), 0);
  const std::vector<void*> all = TakeAll();
  EXPECT_EQ(all.size(), static_cast<size_t>(CPortableBufferPool::kBufferCount)) << "every buffer came back";
  ReleaseAll(all);
}

}  // namespace
