// Lists a generated folder of 100,000 entries through FindFirstFileW/FindNextFileW and with
// `find -printf '%s %T@ %A@\n'`, and prints both times and their ratio (goal: at most 1.0);
// then once more after one entry was made hidden, which makes the listing look up the kept
// attribute bits of every entry in that folder.
//   bench_listing [entries]
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/Win32.h"
#include "platform/posix/WorkingDirectory.h"

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::duration elapsed) { return std::chrono::duration<double>(elapsed).count(); }

void MakeFolder(const std::string& folder, int entries) {
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  for (int i = 0; i < entries; ++i) {
    const std::string name = folder + "/entry-" + std::to_string(i) + ".dat";
    const int fd = open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd >= 0) {
      if (i % 7 == 0) (void)!write(fd, "payload", 7);
      close(fd);
    }
  }
}

// One listing through the layer; returns the entries seen (sizes summed so nothing is skipped).
int ListWithLayer(const std::u16string& pattern, uint64_t& totalSize) {
  WIN32_FIND_DATAW data;
  HANDLE search = FindFirstFileW(pattern.c_str(), &data);
  if (search == INVALID_HANDLE_VALUE) return 0;
  int count = 0;
  totalSize = 0;
  do {
    ++count;
    totalSize += (uint64_t(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
  } while (FindNextFileW(search, &data));
  FindClose(search);
  return count;
}

template <class Run>
double BestOf(int rounds, Run run) {
  double best = 1e30;
  for (int i = 0; i < rounds; ++i) {
    const auto start = Clock::now();
    run();
    best = std::min(best, Seconds(Clock::now() - start));
  }
  return best;
}

// Times the listing through the layer and find(1) on the same folder and prints both.
void CompareWithFind(const std::u16string& pattern, const std::string& findCommand, int entries,
                     const char* what) {
  constexpr int kRounds = 5;
  uint64_t totalSize = 0;
  int listed = 0;
  ListWithLayer(pattern, totalSize);  // warm the caches
  const double layer = BestOf(kRounds, [&] { listed = ListWithLayer(pattern, totalSize); });
  const double find = BestOf(kRounds, [&] { (void)!std::system(findCommand.c_str()); });
  std::printf("%s:\n", what);
  std::printf("  layer listing: %d entries, %llu bytes, best of %d: %.1f ms (%.0f ns/entry)\n",
              listed, static_cast<unsigned long long>(totalSize), kRounds, layer * 1e3,
              layer * 1e9 / entries);
  std::printf("  find -printf:  best of %d: %.1f ms (%.0f ns/entry)\n", kRounds, find * 1e3,
              find * 1e9 / entries);
  std::printf("  ratio layer/find: %.2f (goal <= 1.0)\n", layer / find);
}

}  // namespace

int main(int argc, char** argv) {
  const int entries = argc > 1 ? std::atoi(argv[1]) : 100000;
  const std::string folder = "/tmp/vexa-bench-listing-" + std::to_string(getpid());
  std::printf("generating %d entries in %s\n", entries, folder.c_str());
  MakeFolder(folder, entries);
  const std::u16string pattern = vexa::posix::PosixPathToWin32(folder) + u"\\*";
  const std::string findCommand = "find '" + folder + "' -printf '%s %T@ %A@\\n' > /dev/null";

  if (std::system(findCommand.c_str()) != 0) std::printf("find failed\n");  // warm the caches
  CompareWithFind(pattern, findCommand, entries, "plain folder");
  const std::u16string hidden = vexa::posix::PosixPathToWin32(folder + "/entry-0.dat");
  if (!SetFileAttributesW(hidden.c_str(), FILE_ATTRIBUTE_HIDDEN))
    std::printf("cannot hide an entry: %u\n", static_cast<unsigned>(GetLastError()));
  CompareWithFind(pattern, findCommand, entries, "one hidden entry");
  std::filesystem::remove_all(folder);
  return 0;
}
