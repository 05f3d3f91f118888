// TreeWalk over chains of folders far deeper than any disk holds, made in memory, walked on a
// thread whose stack is small: a walk that recursed would overflow it long before the bottom.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tools/vexafs/host/TreeWalk.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <pthread.h>
#include <time.h>
#endif

namespace {

using vexafs::host::InfoFields;
using vexafs::host::TreeWalk;
using vexafs::host::WalkStep;

// A folder of a chain `levels` deep: it holds one folder ("d") and, at the bottom, one file
// ("f.txt" of 5 bytes); with `siblings`, each folder also holds that many empty files.
class ChainEntry final : public IVexaFileSystemEntry {
 public:
  ChainEntry(size_t level, size_t levels, size_t siblings, bool file = false, size_t index = 0)
      : m_level(level), m_levels(levels), m_siblings(siblings), m_file(file), m_index(index),
        m_name(file ? (index == 0 ? u"f.txt" : u"s" + std::u16string(1, char16_t(u'0' + index))) : u"d") {}
  ~ChainEntry() { delete m_child; }

  IVexaFileSystemEntry* Clone() override { return new ChainEntry(m_level, m_levels, m_siblings, m_file, m_index); }
  const wchar16* GetName() override { return reinterpret_cast<const wchar16*>(m_name.c_str()); }
  int64_t GetValue64() override { return 0; }
  int32_t GetExtensionCount() override { return 0; }
  IVexaFileSystemExtension* GetExtension(int32_t) override { return nullptr; }
  IVexaFileSystemExtension* FindExtension(VexaFSExtensionsType) override { return nullptr; }
  FSStatus GetFirstChild(IVexaFileSystemEntry** child) override {
    if (m_file) {
      *child = nullptr;
      return StatusNotFolder;
    }
    m_next = 0;
    return Hand(child);
  }
  FSStatus GetNextChild(IVexaFileSystemEntry** child) override { return Hand(child); }
  FSStatus ReleaseChild(IVexaFileSystemEntry** child) override {
    delete m_child;
    m_child = nullptr;
    *child = nullptr;
    return StatusOk;
  }
  FSStatus OpenFile(IVexaFileSystemFileHandle** handle) override {
    *handle = nullptr;
    return StatusFailed;
  }
  uint64_t GetSize() override { return m_file && m_index == 0 ? 5 : 0; }
  FSStatus GetModificationTime(FSDateTime* time) override { return Stamp(time); }
  FSStatus GetAccessTime(FSDateTime* time) override { return Stamp(time); }
  FSStatus GetCreationTime(FSDateTime* time) override { return Stamp(time); }
  int32_t IsFolder() override { return m_file ? 0 : 1; }
  VEXA_DESTROY_SLOT(ChainEntry)

 private:
  static FSStatus Stamp(FSDateTime* time) {
    *time = FSDateTime{0, 0, 0, 12, 1, 1, 2026, 0, 0};
    return StatusOk;
  }
  // Children in order: the subfolder (or, at the bottom, the file), then the siblings.
  FSStatus Hand(IVexaFileSystemEntry** child) {
    delete m_child;
    m_child = nullptr;
    const size_t i = m_next++;
    if (i == 0)
      m_child = m_level < m_levels ? new ChainEntry(m_level + 1, m_levels, m_siblings)
                                   : new ChainEntry(m_level + 1, m_levels, m_siblings, true, 0);
    else if (i <= m_siblings)
      m_child = new ChainEntry(m_level + 1, m_levels, m_siblings, true, i);
    *child = m_child;
    return StatusOk;
  }

  size_t m_level, m_levels, m_siblings;
  bool m_file;
  size_t m_index;
  std::u16string m_name;
  ChainEntry* m_child = nullptr;
  size_t m_next = 0;
};

// What a walk met: per step its depth and whether it was last; the deepest path's length.
struct Walked {
  std::vector<size_t> depths;
  size_t folders = 0, files = 0, emptyFolders = 0, longestPath = 0, lastSteps = 0;
};

struct WalkJob {
  size_t levels, siblings;
  Walked walked;
};

void WalkChain(WalkJob& job) {
  ChainEntry root(0, job.levels, job.siblings);
  TreeWalk walk(InfoFields::Size);
  walk.Walk(&root, [&](const WalkStep& step) {
    job.walked.depths.push_back(step.depth);
    (step.listing.IsFolder(step.index) ? job.walked.folders : job.walked.files) += 1;
    job.walked.lastSteps += step.last ? 1 : 0;
    if (step.path.size() > job.walked.longestPath) job.walked.longestPath = step.path.size();
  }, [&](std::string_view, size_t) { ++job.walked.emptyFolders; });
}

constexpr size_t kSmallStack = 64 * 1024;
constexpr unsigned kWaitSeconds = 120;

#ifdef _WIN32
DWORD WINAPI RunWalk(void* argument) {
  WalkChain(*static_cast<WalkJob*>(argument));
  return 0;
}
#endif

// Runs the walk on a thread with a small stack; false when it did not end in time.
bool WalkOnSmallStack(WalkJob& job) {
#ifdef _WIN32
  const HANDLE thread = CreateThread(nullptr, kSmallStack, RunWalk, &job, STACK_SIZE_PARAM_IS_A_RESERVATION, nullptr);
  if (thread == nullptr) return false;
  const bool ended = WaitForSingleObject(thread, kWaitSeconds * 1000) == WAIT_OBJECT_0;
  CloseHandle(thread);
  return ended;
#else
  pthread_attr_t attributes;
  pthread_attr_init(&attributes);
  pthread_attr_setstacksize(&attributes, kSmallStack);
  pthread_t thread;
  const int made = pthread_create(
      &thread, &attributes,
      [](void* argument) -> void* {
        WalkChain(*static_cast<WalkJob*>(argument));
        return nullptr;
      },
      &job);
  pthread_attr_destroy(&attributes);
  if (made != 0) return false;
  timespec until;
  clock_gettime(CLOCK_REALTIME, &until);
  until.tv_sec += kWaitSeconds;
  return pthread_timedjoin_np(thread, nullptr, &until) == 0;
#endif
}

TEST(TreeWalkDepth, ChainsFarDeeperThanTheStackAllowsARecursiveWalk) {
  struct Case {
    size_t levels, siblings;
  };
  // 100,000 levels: a recursive walk of even 100 bytes a level needs 10 MB; the thread has 64 KiB.
  for (const Case& c : {Case{1, 0}, Case{1000, 2}, Case{100000, 0}, Case{20000, 3}}) {
    SCOPED_TRACE("levels " + std::to_string(c.levels) + ", siblings " + std::to_string(c.siblings));
    WalkJob job{c.levels, c.siblings, {}};
    ASSERT_TRUE(WalkOnSmallStack(job));
    const Walked& walked = job.walked;
    EXPECT_EQ(walked.folders, c.levels);
    EXPECT_EQ(walked.files, 1 + (c.levels + 1) * c.siblings);
    // Each folder's subfolder first, its files after it: depth by depth down, then the files
    // of each folder on the way back up.
    ASSERT_GE(walked.depths.size(), c.levels + 1);
    for (size_t i = 0; i <= c.levels; ++i) EXPECT_EQ(walked.depths[i], i + 1) << "step " << i;
    EXPECT_EQ(walked.lastSteps, c.levels + 1);  // one last child per folder, the root's too
    EXPECT_EQ(walked.emptyFolders, 0u);
    EXPECT_EQ(walked.longestPath, 2 * c.levels + 5);  // "d/" per level, then "f.txt"
  }
}

}  // namespace
