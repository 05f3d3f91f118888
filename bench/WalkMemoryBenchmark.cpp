// Walks one generated folder through the plug-in's objects the way a host does (every child
// handed out in turn, its name, size, folder flag and modification time read) at 10,000 and
// at 200,000 entries, and prints the walk's peak memory and speed at each size. The peak must
// not grow with the number of entries: a folder entry holds one child and one listing at a time.
//   bench_walk_memory [small entries] [large entries]
#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <new>
#include <string>

#include "plugin/CHDDFileSystemDriver.h"

namespace {

// Live and peak bytes of every C++ allocation in the process.
std::atomic<size_t> g_live{0};
std::atomic<size_t> g_peak{0};

void Count(size_t bytes) {
  const size_t live = g_live.fetch_add(bytes) + bytes;
  size_t peak = g_peak.load();
  while (live > peak && !g_peak.compare_exchange_weak(peak, live)) {
  }
}

}  // namespace

// Each block carries its size in front, so that deletion can count it off.
void* operator new(size_t bytes) {
  void* block = std::malloc(bytes + sizeof(max_align_t));
  if (block == nullptr) throw std::bad_alloc();
  *static_cast<size_t*>(block) = bytes;
  Count(bytes);
  return static_cast<char*>(block) + sizeof(max_align_t);
}
void operator delete(void* pointer) noexcept {
  if (pointer == nullptr) return;
  void* block = static_cast<char*>(pointer) - sizeof(max_align_t);
  g_live.fetch_sub(*static_cast<size_t*>(block));
  std::free(block);
}
void* operator new[](size_t bytes) { return operator new(bytes); }
void operator delete[](void* pointer) noexcept { operator delete(pointer); }
void operator delete(void* pointer, size_t) noexcept { operator delete(pointer); }
void operator delete[](void* pointer, size_t) noexcept { operator delete(pointer); }

namespace {

using Clock = std::chrono::steady_clock;

void MakeFolder(const std::string& folder, int entries) {
  std::filesystem::create_directories(folder);
  for (int i = 0; i < entries; ++i) {
    const std::string name = folder + "/entry-" + std::to_string(i) + ".dat";
    const int fd = open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd >= 0) close(fd);
  }
}

// The process's resident-set figures in KiB ("VmRSS", "VmHWM").
long StatusKib(const char* field) {
  std::ifstream status("/proc/self/status");
  std::string line;
  const std::string prefix = std::string(field) + ":";
  while (std::getline(status, line))
    if (line.rfind(prefix, 0) == 0) return std::atol(line.c_str() + prefix.size());
  return -1;
}

// Starts the resident-set peak again from the current size.
void ResetResidentPeak() {
  std::ofstream clear("/proc/self/clear_refs");
  clear << "5";
}

std::u16string Win32Path(const std::string& native) {
  std::u16string path = u"Z:";
  for (char c : native) path += c == '/' ? u'\\' : static_cast<char16_t>(static_cast<unsigned char>(c));
  return path;
}

// Returns false when the folder could not be mounted; prints the figures when `report` is set.
bool Walk(const std::string& folder, int entries, bool report) {
  CHDDFileSystemDriver driver;
  if (driver.SetFolder(Win32Path(folder).c_str()) != StatusOk) {
    std::printf("%d entries: SetFolder refused %s\n", entries, folder.c_str());
    return false;
  }
  IVexaFileSystemEntry* root = driver.GetVolume(0)->GetRootEntry();
  const size_t liveBefore = g_live.load();
  g_peak.store(liveBefore);
  ResetResidentPeak();
  const long residentBefore = StatusKib("VmRSS");
  const auto start = Clock::now();

  int seen = 0;
  uint64_t sizes = 0;
  IVexaFileSystemEntry* child = nullptr;
  FSStatus status = root->GetFirstChild(&child);
  while (status == StatusOk && child != nullptr) {
    FSDateTime modified;
    seen += child->GetName()[0] != 0 && child->IsFolder() == 0 && child->GetModificationTime(&modified) == StatusOk;
    sizes += child->GetSize();
    status = root->GetNextChild(&child);
  }

  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  const long residentPeak = StatusKib("VmHWM");
  if (!report) return true;
  std::printf("%7d entries: %7d walked (sizes %llu) in %.3f s, %.0f entries/s; "
              "peak heap above start %zu bytes, peak resident above start %ld KiB\n",
              entries, seen, static_cast<unsigned long long>(sizes), seconds, seen / seconds,
              g_peak.load() - liveBefore, residentPeak - residentBefore);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  const int small = argc > 1 ? std::atoi(argv[1]) : 10000;
  const int large = argc > 2 ? std::atoi(argv[2]) : 200000;
  char pattern[] = "/tmp/vexa-walk-XXXXXX";
  if (mkdtemp(pattern) == nullptr) return 1;
  const std::string base = pattern;
  bool warmedUp = false;
  for (int entries : {small, large}) {
    const std::string folder = base + "/folder-" + std::to_string(entries);
    MakeFolder(folder, entries);
    // The first walk of the process also sets up what lives for the whole process (time
    // zone data, buffers of the runtime); it is not part of a walk's cost.
    if (!warmedUp) warmedUp = Walk(folder, entries, false);
    Walk(folder, entries, true);
    std::filesystem::remove_all(folder);
  }
  std::filesystem::remove_all(base);
  return 0;
}
