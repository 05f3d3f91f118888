#include "platform/posix/LocalZone.h"

#include <atomic>
#include <ctime>

namespace vexa::posix {
namespace {

// The zone is read once per process; afterwards only the C library's reentrant conversions
// and the values taken here are used, so any thread may convert at any time.
struct LoadedZone {
  int32_t daylightShift;  // seconds between standard and daylight saving time
};

const LoadedZone& LoadZoneOnce() {
  static const LoadedZone zone = [] {
    tzset();
    return LoadedZone{daylight != 0 ? 3600 : 0};
  }();
  return zone;
}

// The C library's answer; it does not re-read the environment once the zone is loaded.
ZoneOffset LibraryOffsetAt(int64_t utcSeconds) {
  LoadZoneOnce();
  const time_t t = static_cast<time_t>(utcSeconds);
  struct tm fields {};
  if (localtime_r(&t, &fields) == nullptr) return ZoneOffset{0, false};
  return ZoneOffset{static_cast<int32_t>(fields.tm_gmtoff), fields.tm_isdst > 0};
}

bool Same(const ZoneOffset& a, const ZoneOffset& b) { return a.seconds == b.seconds && a.daylight == b.daylight; }

// Listings convert many stamps, so the offsets are kept per window of 2^20 seconds (about 12
// days) over the whole range of the C runtime: the offset at the start, the instant of the
// one change inside the window if there is one (no zone changes twice within 12 days), and
// the offset after it. Each window is asked of the C library once.
constexpr int kWindowBits = 20;
constexpr int64_t kWindow = int64_t{1} << kWindowBits;
constexpr int64_t kTableEnd = 32535244800LL + 4 * 86400;  // the range, plus room for local shifts
constexpr size_t kWindows = static_cast<size_t>((kTableEnd + kWindow - 1) / kWindow);

// Packed window: bit 63 valid; offsets as 18-bit values biased by 2^17; change position in
// 21 bits (kWindow: no change); two daylight flags.
constexpr int64_t kOffsetBias = int64_t{1} << 17;
constexpr uint64_t kValid = uint64_t{1} << 63;

uint64_t Pack(const ZoneOffset& before, int64_t changeAt, const ZoneOffset& after) {
  return kValid | (static_cast<uint64_t>(before.seconds + kOffsetBias) & 0x3FFFF) |
         ((static_cast<uint64_t>(after.seconds + kOffsetBias) & 0x3FFFF) << 18) |
         (static_cast<uint64_t>(changeAt) << 36) | (before.daylight ? uint64_t{1} << 57 : 0) |
         (after.daylight ? uint64_t{1} << 58 : 0);
}

ZoneOffset Unpack(uint64_t packed, int64_t positionInWindow) {
  const bool afterChange = positionInWindow >= static_cast<int64_t>((packed >> 36) & 0x1FFFFF);
  const uint64_t bits = afterChange ? (packed >> 18) : packed;
  const bool daylight = (packed >> (afterChange ? 58 : 57)) & 1;
  return ZoneOffset{static_cast<int32_t>(static_cast<int64_t>(bits & 0x3FFFF) - kOffsetBias), daylight};
}

uint64_t Survey(int64_t start) {
  const ZoneOffset first = LibraryOffsetAt(start);
  const ZoneOffset last = LibraryOffsetAt(start + kWindow - 1);
  if (Same(first, last)) return Pack(first, kWindow, first);
  // lo keeps the first offset, hi has the new one.
  int64_t lo = start, hi = start + kWindow - 1;
  ZoneOffset after = last;
  while (hi - lo > 1) {
    const int64_t mid = lo + (hi - lo) / 2;
    const ZoneOffset probe = LibraryOffsetAt(mid);
    if (Same(probe, first)) {
      lo = mid;
    } else {
      hi = mid;
      after = probe;
    }
  }
  return Pack(first, hi - start, after);
}

std::atomic<uint64_t>* Windows() {
  static std::atomic<uint64_t> table[kWindows];  // static storage: zero at load, nothing to free
  return table;
}

}  // namespace

ZoneOffset ZoneOffsetAt(int64_t utcSeconds) {
  if (utcSeconds < 0 || utcSeconds >= kTableEnd) return LibraryOffsetAt(utcSeconds);
  const int64_t index = utcSeconds >> kWindowBits;
  std::atomic<uint64_t>& window = Windows()[index];
  uint64_t packed = window.load(std::memory_order_relaxed);
  if ((packed & kValid) == 0) {
    // Two threads may survey the same window; both store the same value.
    packed = Survey(index << kWindowBits);
    window.store(packed, std::memory_order_relaxed);
  }
  return Unpack(packed, utcSeconds - (index << kWindowBits));
}

int32_t CurrentZoneOffset() { return ZoneOffsetAt(static_cast<int64_t>(time(nullptr))).seconds; }

int64_t UtcFromLocal(int64_t localSeconds, int daylightRequest) {
  // Two rounds find the offset in force at the instant (one more settles a transition).
  ZoneOffset zone = ZoneOffsetAt(localSeconds - ZoneOffsetAt(localSeconds).seconds);
  int64_t utc = localSeconds - zone.seconds;
  const ZoneOffset check = ZoneOffsetAt(utc);
  if (check.seconds != zone.seconds) {
    zone = check;
    utc = localSeconds - zone.seconds;
  }
  if (daylightRequest >= 0 && zone.daylight != (daylightRequest > 0)) {
    const int32_t shift = LoadZoneOnce().daylightShift;
    utc += zone.daylight ? shift : -shift;
  }
  return utc;
}

}  // namespace vexa::posix
