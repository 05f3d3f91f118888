// Prints the cost of converting directory-entry file times the way the runtime converts
// them (UTC file time -> local file time -> calendar fields -> _mktime64) and of splitting
// values with _localtime64_s, with the C library's own localtime_r/mktime for comparison.
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include "platform/Win32.h"

namespace {

constexpr int kCount = 1000000;
constexpr uint64_t kUnixEpochTicks = 116444736000000000ull;

// File times spread over 30 years, as a folder of old and new files has them.
uint64_t SampleTicks(int i) {
  const uint64_t seconds = 946684800ull + (static_cast<uint64_t>(i) * 2654435761ull) % (30ull * 365 * 86400);
  return kUnixEpochTicks + seconds * 10000000ull;
}

template <typename Body>
double NanosecondsPerCall(Body body) {
  const auto start = std::chrono::steady_clock::now();
  int64_t sink = 0;
  for (int i = 0; i < kCount; ++i) sink += body(i);
  const auto elapsed = std::chrono::steady_clock::now() - start;
  if (sink == 42) std::puts("");  // keeps the work observable
  return std::chrono::duration<double, std::nano>(elapsed).count() / kCount;
}

}  // namespace

int main() {
  const double entryTime = NanosecondsPerCall([](int i) {
    const uint64_t ticks = SampleTicks(i);
    FILETIME utc{static_cast<DWORD>(ticks), static_cast<DWORD>(ticks >> 32)}, local{};
    SYSTEMTIME fields{};
    FileTimeToLocalFileTime(&utc, &local);
    FileTimeToSystemTime(&local, &fields);
    struct tm t {};
    t.tm_year = fields.wYear - 1900;
    t.tm_mon = fields.wMonth - 1;
    t.tm_mday = fields.wDay;
    t.tm_hour = fields.wHour;
    t.tm_min = fields.wMinute;
    t.tm_sec = fields.wSecond;
    t.tm_isdst = -1;
    return static_cast<int64_t>(_mktime64(&t));
  });
  const double split = NanosecondsPerCall([](int i) {
    const __time64_t value = static_cast<__time64_t>((SampleTicks(i) - kUnixEpochTicks) / 10000000ull);
    struct tm t {};
    _localtime64_s(&t, &value);
    return static_cast<int64_t>(t.tm_hour);
  });
  const double libcSplit = NanosecondsPerCall([](int i) {
    const time_t value = static_cast<time_t>((SampleTicks(i) - kUnixEpochTicks) / 10000000ull);
    struct tm t {};
    localtime_r(&value, &t);
    return static_cast<int64_t>(t.tm_hour);
  });
  const double libcMktime = NanosecondsPerCall([](int i) {
    const time_t value = static_cast<time_t>((SampleTicks(i) - kUnixEpochTicks) / 10000000ull);
    struct tm t {};
    gmtime_r(&value, &t);
    t.tm_isdst = -1;
    return static_cast<int64_t>(mktime(&t));
  });
  std::printf("file time -> local -> fields -> _mktime64: %8.1f ns per stamp\n", entryTime);
  std::printf("_localtime64_s:                           %8.1f ns per call\n", split);
  std::printf("C library localtime_r:                    %8.1f ns per call\n", libcSplit);
  std::printf("C library mktime:                         %8.1f ns per call\n", libcMktime);
  std::printf("stamps per entry 3: %.2f ms per 100,000 entries\n", entryTime * 3 * 100000 / 1e6);
  return 0;
}
