// Benchmark (figures, not a test): a host's walk of a generated tree of 100,000 files in
// 1,000 folders through the plug-in's interfaces (every child, its size and three times)
// against find over the same tree, and reading a 1 GiB file through a file handle in 1 MiB
// reads against dd, into a buffer from malloc (as a host gets one: 16 bytes past a page) and
// into a page-aligned one. Runs alternate; prints medians, spreads and ratios, and the walk's
// peak memory for two tree sizes.
//
// Usage: bench_hdd_tree [scratch folder] [profile]
//   scratch folder: default the system's temporary folder; trees are kept there for reuse
//   profile: walk the small tree once and stop (for callgrind)
//        bench_hdd_tree walk FOLDER: one host walk of FOLDER, timed from outside (the slow-share
//   benchmark runs it as a process, beside the tool and the floor walker)

#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>
#include "plugin/CHDDFileSystemDriver.h"

// While g_counting is set: heap bytes in use through operator new, and their peak. This is
// the walk's own memory, free of the page granularity of resident-set figures; the timed
// walks run without it.
bool g_counting = false;
long long g_liveBytes = 0;
long long g_peakBytes = 0;

void* operator new(size_t size) {
  void* block = std::malloc(size != 0 ? size : 1);
  if (block == nullptr) throw std::bad_alloc();
  if (g_counting) {
    g_liveBytes += static_cast<long long>(malloc_usable_size(block));
    if (g_liveBytes > g_peakBytes) g_peakBytes = g_liveBytes;
  }
  return block;
}
static void Release(void* block) {
  if (block == nullptr) return;
  if (g_counting) g_liveBytes -= static_cast<long long>(malloc_usable_size(block));
  std::free(block);
}
void operator delete(void* block) noexcept { Release(block); }
void operator delete(void* block, size_t) noexcept { Release(block); }

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

std::u16string Win32PathOf(const fs::path& native) {
  std::u16string path = u"Z:";
  for (char c : fs::absolute(native).string()) path += c == '/' ? u'\\' : static_cast<char16_t>(c);
  return path;
}

// folders x files, each file a few bytes; reused when a finished one is already there.
void MakeTree(const fs::path& root, int folders, int filesPerFolder) {
  if (fs::exists(root / "complete")) return;
  fs::remove_all(root);
  for (int d = 0; d < folders; ++d) {
    const fs::path folder = root / ("folder-" + std::to_string(d));
    fs::create_directories(folder);
    for (int f = 0; f < filesPerFolder; ++f) {
      std::ofstream(folder / ("file-" + std::to_string(f) + ".dat"), std::ios::binary)
          << std::string(static_cast<size_t>(f % 64), 'x');
    }
  }
  std::ofstream(root / "complete") << "done";
}


struct WalkCount {
  uint64_t entries = 0;
  uint64_t bytes = 0;
  int64_t seconds = 0;  // sum of the stamps' seconds, so nothing is optimised away
};

void Walk(IVexaFileSystemEntry* folder, WalkCount& count) {
  IVexaFileSystemEntry* child = nullptr;
  folder->GetFirstChild(&child);
  while (child != nullptr) {
    ++count.entries;
    const uint64_t size = child->GetSize();
    FSDateTime stamp;
    child->GetModificationTime(&stamp);
    count.seconds += stamp.second;
    child->GetAccessTime(&stamp);
    count.seconds += stamp.minute;
    child->GetCreationTime(&stamp);
    count.seconds += stamp.hour;
    if (child->IsFolder())
      Walk(child, count);
    else
      count.bytes += size;
    folder->GetNextChild(&child);
  }
}

// Seconds of the best of runs, and the entries of the last walk.
double TimeWalk(const fs::path& root, int runs, WalkCount& count) {
  double best = 1e30;
  for (int run = 0; run < runs; ++run) {
    IVexaMediumDriver* driver = new CHDDFileSystemDriver;
    auto* configure = static_cast<IVexaFSMediumExtConfigureHDFolder*>(
        driver->FindExtension(ExtensionTypeConfigureHDFolder));
    const auto start = Clock::now();
    count = WalkCount();
    if (configure->SetFolder(Win32PathOf(root).c_str()) == StatusOk)
      Walk(driver->GetVolume(0)->GetRootEntry(), count);
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    VexaDestroy(driver);
    if (seconds < best) best = seconds;
  }
  return best;
}

// The most heap bytes one walk holds at once, driver and volume included.
long long PeakHeapOfWalk(const fs::path& root, WalkCount& count) {
  g_liveBytes = g_peakBytes = 0;
  g_counting = true;
  TimeWalk(root, 1, count);
  g_counting = false;
  return g_peakBytes;
}

double TimeCommand(const std::string& command, int runs) {
  double best = 1e30;
  for (int run = 0; run < runs; ++run) {
    const auto start = Clock::now();
    if (std::system(command.c_str()) != 0) std::fprintf(stderr, "failed: %s\n", command.c_str());
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    if (seconds < best) best = seconds;
  }
  return best;
}

double TimeHandleRead(const fs::path& file, int runs, char* buffer, uint64_t& total) {
  constexpr uint64_t kChunk = 1 << 20;
  double best = 1e30;
  for (int run = 0; run < runs; ++run) {
    IVexaMediumDriver* driver = new CHDDFileSystemDriver;
    auto* configure = static_cast<IVexaFSMediumExtConfigureHDFolder*>(
        driver->FindExtension(ExtensionTypeConfigureHDFolder));
    configure->SetFolder(Win32PathOf(file.parent_path()).c_str());
    IVexaFileSystemEntry* root = driver->GetVolume(0)->GetRootEntry();
    IVexaFileSystemEntry* child = nullptr;  // the folder holds the one file alone
    root->GetFirstChild(&child);
    IVexaFileSystemFileHandle* handle = nullptr;
    if (child == nullptr || child->OpenFile(&handle) != StatusOk) {
      std::fprintf(stderr, "cannot open %s\n", file.c_str());
      VexaDestroy(driver);
      return -1;
    }
    VexaDestroy(driver);  // the handle outlives the tree
    const auto start = Clock::now();
    total = 0;
    for (;;) {
      const int64_t n = handle->Read(buffer, kChunk);
      if (n <= 0) break;
      total += static_cast<uint64_t>(n);
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    VexaDestroy(handle);
    if (seconds < best) best = seconds;
  }
  return best;
}

// Seconds of each of several timed actions, run in turn round after round so that a change
// of the machine's load hits all of them alike.
std::vector<std::vector<double>> Alternate(int rounds, const std::vector<std::function<double()>>& actions) {
  std::vector<std::vector<double>> seconds(actions.size());
  for (int round = 0; round < rounds; ++round)
    for (size_t k = 0; k < actions.size(); ++k) seconds[k].push_back(actions[k]());
  for (auto& series : seconds) std::sort(series.begin(), series.end());
  return seconds;
}

double Median(const std::vector<double>& sorted) { return sorted[sorted.size() / 2]; }

void PrintRead(const char* what, const std::vector<double>& sorted, const std::vector<double>& dd) {
  std::printf("read:  %-40s median %.3f s (%.3f-%.3f), %.0f MiB/s: speed ratio to dd %.2f "
              "(%.2f-%.2f)\n",
              what, Median(sorted), sorted.front(), sorted.back(), 1024.0 / Median(sorted),
              Median(dd) / Median(sorted), dd.front() / sorted.back(), dd.back() / sorted.front());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::string(argv[1]) == "walk") {
    WalkCount count;
    TimeWalk(argv[2], 1, count);
    std::printf("walked %llu entries\n", static_cast<unsigned long long>(count.entries));
    return count.entries != 0 ? 0 : 1;
  }
  const fs::path scratch = argc > 1 ? fs::path(argv[1]) : fs::temp_directory_path() / "vexa-bench-hdd";
  const fs::path big = scratch / "tree-100k";
  const fs::path small = scratch / "tree-10k";
  const fs::path file = scratch / "read" / "one-gib.bin";
  std::printf("generating trees under %s ...\n", scratch.c_str());
  MakeTree(big, 1000, 100);
  MakeTree(small, 100, 100);
  fs::create_directories(file.parent_path());
  if (!fs::exists(file) || fs::file_size(file) != (1ull << 30)) {
    std::system(("dd if=/dev/urandom of='" + file.string() + "' bs=1M count=1024 status=none").c_str());
  }

  WalkCount count;
  if (argc > 2 && std::string(argv[2]) == "profile") {
    TimeWalk(small, 1, count);
    std::printf("walked %llu entries\n", static_cast<unsigned long long>(count.entries));
    return 0;
  }
  const int runs = 5;
  TimeWalk(small, 1, count);  // one-time set-up of the process (zone data and the like)
  const long long smallPeak = PeakHeapOfWalk(small, count);
  const uint64_t smallEntries = count.entries;
  const long long bigPeak = PeakHeapOfWalk(big, count);  // also warms the caches
  const std::string find = "find '" + big.string() + "' -printf '%s %T@ %A@ %C@\\n' > /dev/null";
  const auto walks = Alternate(2 * runs + 1, {
      [&] { return TimeWalk(big, 1, count); },
      [&] { return TimeCommand(find, 1); },
  });
  std::printf("walk:  %llu entries (%llu bytes), %d alternated runs: through the plug-in median "
              "%.3f s (%.3f-%.3f), find %.3f s (%.3f-%.3f): ratio %.2f (%.2f-%.2f) (goal <= 1.0)\n",
              static_cast<unsigned long long>(count.entries),
              static_cast<unsigned long long>(count.bytes), 2 * runs + 1, Median(walks[0]),
              walks[0].front(), walks[0].back(), Median(walks[1]), walks[1].front(),
              walks[1].back(), Median(walks[0]) / Median(walks[1]),
              walks[0].front() / walks[1].back(), walks[0].back() / walks[1].front());
  std::printf("walk peak heap: %lld bytes for %llu entries, %lld bytes for %llu entries\n",
              smallPeak, static_cast<unsigned long long>(smallEntries), bigPeak,
              static_cast<unsigned long long>(count.entries));

  uint64_t total = 0;
  std::vector<char> fromMalloc(1 << 20);
  char* aligned = static_cast<char*>(std::aligned_alloc(4096, 1 << 20));
  TimeHandleRead(file, 1, aligned, total);  // warm the page cache
  const std::string dd = "dd if='" + file.string() + "' of=/dev/null bs=1M status=none";
  const auto reads = Alternate(2 * runs + 1, {
      [&] { return TimeHandleRead(file, 1, fromMalloc.data(), total); },
      [&] { return TimeHandleRead(file, 1, aligned, total); },
      [&] { return TimeCommand(dd, 1); },
  });
  std::printf("read:  %llu bytes in 1 MiB reads, %d alternated runs (goal: ratio >= 0.95)\n",
              static_cast<unsigned long long>(total), 2 * runs + 1);
  char what[64];
  std::snprintf(what, sizeof what, "handle, buffer from malloc (page + %u)",
                static_cast<unsigned>(reinterpret_cast<uintptr_t>(fromMalloc.data()) % 4096));
  PrintRead(what, reads[0], reads[2]);
  PrintRead("handle, page-aligned buffer", reads[1], reads[2]);
  PrintRead("dd bs=1M", reads[2], reads[2]);
  std::free(aligned);
  std::printf("(stamp checksum %lld)\n", static_cast<long long>(count.seconds));
  return 0;
}
