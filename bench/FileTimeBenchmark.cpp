// How much a directory listing pays for its time stamps: every entry converts three FILETIMEs
// through CPortableTime::SetFromFileTime. Prints the cost per stamp and per entry, beside the
// cost of the route through the local calendar (local file time, calendar fields, _mktime64)
// for comparison.
#include <chrono>
#include <cstdio>
#include <vector>
#include "platform/Win32.h"
#include "portable/CPortableTime.h"

namespace {

constexpr int kStamps = 1000000;

std::vector<FILETIME> MakeStamps() {
  // Stamps spread over thirty years from 2000, both seasons, odd sub-second parts.
  std::vector<FILETIME> stamps(kStamps);
  const uint64_t start = 125911584000000000ull;  // 2000-01-01 UTC
  const uint64_t step = 946080123457ull;  // about 26 hours and a fraction of a second
  for (int i = 0; i < kStamps; ++i) {
    const uint64_t ticks = start + static_cast<uint64_t>(i) * step;
    stamps[i].dwLowDateTime = static_cast<DWORD>(ticks);
    stamps[i].dwHighDateTime = static_cast<DWORD>(ticks >> 32);
  }
  return stamps;
}

template <class Convert>
double NanosecondsPerStamp(const std::vector<FILETIME>& stamps, Convert convert, int64_t& checksum) {
  const auto begin = std::chrono::steady_clock::now();
  for (const FILETIME& stamp : stamps) checksum += convert(stamp);
  const auto end = std::chrono::steady_clock::now();
  return std::chrono::duration<double, std::nano>(end - begin).count() / static_cast<double>(stamps.size());
}

}  // namespace

int main() {
  const std::vector<FILETIME> stamps = MakeStamps();
  CPortableTime time;
  int64_t checksum = 0;
  const double exact = NanosecondsPerStamp(stamps, [&](const FILETIME& ft) { return time.SetFromFileTime(ft); }, checksum);
  const double calendar = NanosecondsPerStamp(
      stamps,
      [&](const FILETIME& ft) {
        FILETIME local = {};
        SYSTEMTIME fields = {};
        FileTimeToLocalFileTime(&ft, &local);
        FileTimeToSystemTime(&local, &fields);
        return time.SetFromSystemTime(fields, -1);
      },
      checksum);
  std::printf("SetFromFileTime:            %8.1f ns per stamp, %8.1f ns per entry (3 stamps)\n", exact, 3 * exact);
  std::printf("through the local calendar: %8.1f ns per stamp, %8.1f ns per entry (3 stamps)\n", calendar,
              3 * calendar);
  std::printf("ratio calendar / exact:     %8.1f   (%d stamps, checksum %lld)\n", calendar / exact, kStamps,
              static_cast<long long>(checksum));
  return 0;
}
