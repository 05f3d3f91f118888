/*
 * Turns the kernel's text counters into a MEMORYSTATUS. ReadMemoryCounts fills a MemoryCounts in
 * bytes from /proc/meminfo, and MemoryStatusFrom reduces it to 32-bit fields, computing the load
 * from the unclamped values. The free virtual space is read from /proc/self/statm during that
 * conversion, so the result also depends on the calling process.
 */
#include "platform/posix/MemoryCounts.h"

#include <cstdio>
#include <cstring>

namespace vexa::posix {
namespace {

constexpr uint64_t kLargestPhysical = 0x7FFFFFFFu;
constexpr uint64_t kLargestPageFile = 0xFFFFFFFFu;
// The user address space of a 32-bit program: 64 KB to 2 GB - 64 KB.
constexpr DWORD kTotalVirtual = 0x7FFE0000u;

DWORD Clamp(uint64_t value, uint64_t largest) { return static_cast<DWORD>(value < largest ? value : largest); }

// The virtual size of this process, which the 32-bit address space would have to hold.
uint64_t ProcessVirtualSize() {
  FILE* file = std::fopen("/proc/self/statm", "r");
  if (file == nullptr) return 0;
  unsigned long long pages = 0;
  const bool ok = std::fscanf(file, "%llu", &pages) == 1;
  std::fclose(file);
  return ok ? pages * 4096u : 0;
}

}  // namespace

// Total and available memory are required; missing swap lines leave those counts at 0. When the
// file cannot be opened, counts is left untouched.
bool ReadMemoryCounts(MemoryCounts& counts) {
  FILE* file = std::fopen("/proc/meminfo", "r");
  if (file == nullptr) return false;
  counts = MemoryCounts{};
  bool haveTotal = false, haveAvailable = false;
  char line[256];
  while (std::fgets(line, sizeof line, file) != nullptr) {
    char key[64];
    unsigned long long kilobytes = 0;
    // Lines without a key, colon and number are skipped. "MemTotal: 2048 kB" gives 2048 * 1024 =
    // 2,097,152 bytes.
    if (std::sscanf(line, "%63[^:]: %llu", key, &kilobytes) != 2) continue;
    const uint64_t bytes = static_cast<uint64_t>(kilobytes) * 1024u;
    if (std::strcmp(key, "MemTotal") == 0) { counts.totalPhysical = bytes; haveTotal = true; }
    else if (std::strcmp(key, "MemAvailable") == 0) { counts.availablePhysical = bytes; haveAvailable = true; }
    else if (std::strcmp(key, "SwapTotal") == 0) counts.totalSwap = bytes;
    else if (std::strcmp(key, "SwapFree") == 0) counts.freeSwap = bytes;
  }
  std::fclose(file);
  return haveTotal && haveAvailable;
}

MEMORYSTATUS MemoryStatusFrom(const MemoryCounts& counts) {
  MEMORYSTATUS status{};
  status.dwLength = sizeof(MEMORYSTATUS);
  if (counts.totalPhysical != 0) {
    // Available is capped at total so the unsigned subtraction cannot wrap. With 8 GB total and 2
    // GB available, 6 * 100 / 8 gives a load of 75.
    const uint64_t used = counts.totalPhysical - (counts.availablePhysical < counts.totalPhysical ? counts.availablePhysical : counts.totalPhysical);
    status.dwMemoryLoad = static_cast<DWORD>(used * 100 / counts.totalPhysical);
  }
  status.dwTotalPhys = Clamp(counts.totalPhysical, kLargestPhysical);
  status.dwAvailPhys = Clamp(counts.availablePhysical, kLargestPhysical);
  status.dwTotalPageFile = Clamp(counts.totalPhysical + counts.totalSwap, kLargestPageFile);
  status.dwAvailPageFile = Clamp(counts.availablePhysical + counts.freeSwap, kLargestPageFile);
  status.dwTotalVirtual = kTotalVirtual;
  const uint64_t inUse = ProcessVirtualSize();
  // A 64-bit process may map more than 2 GB; the test keeps the difference from wrapping.
  status.dwAvailVirtual = inUse < kTotalVirtual ? static_cast<DWORD>(kTotalVirtual - inUse) : 0;
  return status;
}

}  // namespace vexa::posix
