// The native layer's fault-injection hook (native build only).
#if !defined(_WIN32)
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "platform/posix/FaultInjection.h"
#include "tests/platform/PlatformTestSupport.h"

namespace vexa::test {
namespace {

using vexa::posix::FaultPoint;

// Arms failures in the native layer's file calls and checks, through ordinary Win32 calls, that
// exactly the chosen calls fail and that calls are counted per kind. Faults and counts are set
// through free functions rather than held by the fixture, so each test arms or resets them itself,
// and TearDown clears what is still armed, even after a failed ASSERT.
class FaultInjection : public ::testing::Test {
 protected:
  void SetUp() override { m_temp.WriteFile(W16("f"), "abcdef"); }
  void TearDown() override { vexa::posix::ClearFaults(); }
  TempDir m_temp;
};

// Each kind of call, made three times: the second fails with the injected error, the others
// do their work.
TEST_F(FaultInjection, TheChosenCallFailsWithTheChosenError) {
  // Opened before any fault is armed; the read and seek cases share this handle, so they make no
  // opens of their own.
  ScopedHandle file(OpenFile(m_temp.Join(W16("f")), GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING));
  ASSERT_TRUE(file.Valid());
  const WString path = m_temp.Join(W16("f"));
  const WString pattern = m_temp.Join(W16("*"));
  const struct {
    const char* what;
    FaultPoint point;
    std::function<bool()> call;
  } cases[] = {
      {"open", FaultPoint::Open, [&] {
         ScopedHandle h(OpenFile(path, GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING));
         return h.Valid();
       }},
      {"read", FaultPoint::Read, [&] {
         char buffer[1];
         DWORD got = 0;
         return ReadFile(file.Get(), buffer, 1, &got, nullptr) != FALSE;
       }},
      {"seek", FaultPoint::Seek, [&] {
         return SetFilePointer(file.Get(), 0, nullptr, FILE_BEGIN) != INVALID_SET_FILE_POINTER;
       }},
      {"directory step", FaultPoint::DirectoryStep, [&] {
         WIN32_FIND_DATAW data;
         HANDLE search = FindFirstFileW(pattern.c_str(), &data);
         if (search == INVALID_HANDLE_VALUE) return false;
         FindClose(search);
         return true;
       }},
      {"close", FaultPoint::Close, [&] {
         // A plain HANDLE, because the case needs the result of CloseHandle itself and may have to
         // close a second time.
         HANDLE h = OpenFile(path, GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING);
         if (CloseHandle(h)) return true;
         const DWORD error = GetLastError();
         // In the failing round this is the third close since arming, past the single fault, so it
         // succeeds and the lambda returns false. Had the failed close released the handle, this
         // one would fail and the lambda would return true, failing the test.
         const bool stillOpen = CloseHandle(h) != FALSE;  // a failed close leaves it open
         SetLastError(error);
         return !stillOpen;
       }},
  };
  for (const auto& c : cases) {
    // The 2 counts from this arming: the open of the shared file above does not use up a place.
    vexa::posix::InjectFault(c.point, 2, ERROR_READ_FAULT);
    EXPECT_TRUE(c.call()) << c.what;
    SetLastError(0);
    EXPECT_FALSE(c.call()) << c.what;
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_READ_FAULT)) << c.what;
    EXPECT_TRUE(c.call()) << c.what;
  }
}

// A failure that persists: the nth call and the ones after it, as many as asked, then none.
TEST_F(FaultInjection, APersistingFaultFailsThatManyCallsInARow) {
  const WString path = m_temp.Join(W16("f"));
  const auto opens = [&] {
    ScopedHandle file(OpenFile(path, GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING));
    return file.Valid();
  };
  // Calls 2, 3 and 4 fail; 1, 5 and 6 succeed.
  vexa::posix::InjectFault(FaultPoint::Open, 2, ERROR_NOT_ENOUGH_MEMORY, 3);
  std::vector<bool> results;
  for (int i = 0; i < 6; ++i) results.push_back(opens());
  EXPECT_EQ(results, (std::vector<bool>{true, false, false, false, true, true}));
}

TEST_F(FaultInjection, ClearedFaultsNeverFire) {
  vexa::posix::InjectFault(FaultPoint::Open, 1, ERROR_ACCESS_DENIED);
  vexa::posix::ClearFaults();
  ScopedHandle file(OpenFile(m_temp.Join(W16("f")), GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING));
  EXPECT_TRUE(file.Valid());
}

// The counts are per kind and start again at ResetCallCounts, armed or not.
TEST_F(FaultInjection, CallsAreCountedPerKind) {
  const WString path = m_temp.Join(W16("f"));
  vexa::posix::ResetCallCounts();
  for (int i = 0; i < 3; ++i) {
    ScopedHandle file(OpenFile(path, GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING));
    ASSERT_TRUE(file.Valid());
  }
  // Arming leaves the running count alone, yet its own 1 means the next open, although three were
  // already counted.
  vexa::posix::InjectFault(FaultPoint::Open, 1, ERROR_ACCESS_DENIED);
  ScopedHandle refused(OpenFile(path, GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING));
  EXPECT_FALSE(refused.Valid());
  // Three successful opens plus the refused one: a call that fails by injection is counted too.
  EXPECT_EQ(vexa::posix::CountedCalls(FaultPoint::Open), 4u);
  // One close per loop pass; the refused open left no handle to close.
  EXPECT_EQ(vexa::posix::CountedCalls(FaultPoint::Close), 3u);
  EXPECT_EQ(vexa::posix::CountedCalls(FaultPoint::Read), 0u);
  vexa::posix::ResetCallCounts();
  EXPECT_EQ(vexa::posix::CountedCalls(FaultPoint::Open), 0u);
}

}  // namespace
}  // namespace vexa::test
#endif
