// Lists a generated folder of 100,000 entries with CWindowsDirEntry, as the plug-in lists a
// folder, and with find -printf '%s %T@ %A@\n' (size and two times per entry, as the listing
// gives them) in one run, and prints both times and their ratio. Goal: ratio <= 1.0.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include "portable/SystemQueries.h"
#include "portable/file/CWindowsDirEntry.h"
#include "tests/portable/file/PosixShell.h"
#include "tests/support/TestSupport.h"

namespace {

constexpr int kEntries = 100000;
constexpr int kRounds = 5;

using Clock = std::chrono::steady_clock;

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

// One listing with the given options; returns the number of entries and adds what it read to
// a checksum, so that nothing is optimised away.
long ListOnce(const vexa::test::WString& folder, uint32_t options, uint64_t& checksum) {
  long count = 0;
  CWindowsDirEntry listing(folder.c_str(), W16("*"), 0, 0, options);
  for (; listing.IsValid() != 0; listing.Next(), ++count) {
    const CPortableFileInfo& info = listing.GetInfo();
    checksum += info.m_size + static_cast<uint64_t>(info.m_lastWriteTime.GetTime()) +
                static_cast<uint64_t>(info.m_lastAccessTime.GetTime()) +
                static_cast<uint64_t>(info.m_name.GetCharCount());
  }
  return count;
}

}  // namespace

int main() {
  vexa::test::TempDir dir;
  const std::string entries = std::to_string(kEntries);
  std::printf("generating %d entries in %s\n", kEntries, vexa::test::ToUtf8(dir.Path()).c_str());
  if (vexa::test::RunShellIn(dir, "mkdir list && cd list && seq -f 'entry-%06g.dat' 1 " + entries +
                                      " | xargs touch") != 0) {
    std::fprintf(stderr, "cannot generate the folder\n");
    return 1;
  }
  const vexa::test::WString listPath = dir.Join(W16("list"));

  double bestListing = 1e9;
  double bestPlain = 1e9;
  double bestFind = 1e9;
  uint64_t checksum = 0;
  long listed = 0;
  for (int round = 0; round < kRounds; ++round) {
    // Alternating rounds, so that both see the same cache state.
    // As the plug-in lists a folder.
    const Clock::time_point start = Clock::now();
    listed = ListOnce(listPath, DIRENTRY_SHORT_NAME_FALLBACK, checksum);
    bestListing = std::min(bestListing, Seconds(Clock::now() - start));
    // Without options: the search steps and the records alone.
    const Clock::time_point plainStart = Clock::now();
    ListOnce(listPath, 0, checksum);
    bestPlain = std::min(bestPlain, Seconds(Clock::now() - plainStart));

    const Clock::time_point findStart = Clock::now();
    if (vexa::test::RunShellIn(dir, "find list -printf '%s %T@ %A@\\n' > /dev/null") != 0) {
      std::fprintf(stderr, "find failed\n");
      return 1;
    }
    bestFind = std::min(bestFind, Seconds(Clock::now() - findStart));
  }
  std::printf("entries listed:        %ld (checksum %llu)\n", listed,
              static_cast<unsigned long long>(checksum));
  std::printf("short-name fallback on a %s code page\n", IsNonLatinCodePage() ? "non-Latin" : "Latin");
  std::printf("CWindowsDirEntry:      %.1f ms (best of %d, the plug-in's options)\n", bestListing * 1000, kRounds);
  std::printf("  without options:     %.1f ms\n", bestPlain * 1000);
  std::printf("find -printf:          %.1f ms (best of %d, process start included)\n", bestFind * 1000, kRounds);
  std::printf("ratio listing / find:  %.2f (goal <= 1.0)\n", bestListing / bestFind);
  return 0;
}
