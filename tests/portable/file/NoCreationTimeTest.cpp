#include <gtest/gtest.h>

#include <string>
#include "portable/file/CWindowsDirEntry.h"
#include "tests/support/TestSupport.h"

#if !defined(_WIN32)
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

using vexa::test::TempDir;

namespace {

constexpr int64_t kAccessTime = 1400000000;

#if !defined(_WIN32)
// Exit codes of the child that cannot make the file system.
constexpr int kNoNamespace = 2;
constexpr int kNoMount = 3;

bool WriteText(const char* path, const std::string& text) {
  const int fd = open(path, O_WRONLY);
  if (fd < 0) return false;
  const bool ok = write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
  close(fd);
  return ok;
}

// A mount namespace of the process's own, so that the mount vanishes with the process.
bool EnterPrivateMountNamespace() {
  if (unshare(CLONE_NEWNS) != 0) {
    const uid_t uid = getuid();
    const gid_t gid = getgid();
    if (unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) return false;
    WriteText("/proc/self/setgroups", "deny");
    if (!WriteText("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1") ||
        !WriteText("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1"))
      return false;
  }
  return mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
}

// In a child: a RAM file system (it keeps no birth times) on the folder, an entry 'DOCS' with a
// known access time, listed without and with the uppercase option. Writes
// "<plain name>|<fixed name>|<creation>|<access>" to out.
[[noreturn]] void ListEntryWithoutCreationTime(const TempDir& dir, int out) {
  if (!EnterPrivateMountNamespace()) _exit(kNoNamespace);
  const std::string mountPoint = dir.Native().string();
  if (mount("none", mountPoint.c_str(), "ramfs", 0, nullptr) != 0) _exit(kNoMount);
  const std::string entry = mountPoint + "/DOCS";
  close(open(entry.c_str(), O_CREAT | O_WRONLY, 0644));
  const timespec times[2] = {{kAccessTime, 0}, {kAccessTime + 100, 0}};
  utimensat(AT_FDCWD, entry.c_str(), times, 0);

  CWindowsDirEntry plain(dir.Path().c_str(), W16("DOCS"), 0, 0, 0);
  CWindowsDirEntry fixed(dir.Path().c_str(), W16("DOCS"), 0, 0, DIRENTRY_FIX_UPPERCASE);
  const std::string report = vexa::test::ToUtf8(plain.GetInfo().m_name.GetString()) + "|" +
                             vexa::test::ToUtf8(fixed.GetInfo().m_name.GetString()) + "|" +
                             std::to_string(plain.GetInfo().m_creationTime.GetTime()) + "|" +
                             std::to_string(plain.GetInfo().m_lastAccessTime.GetTime());
  const bool written = write(out, report.data(), report.size()) == static_cast<ssize_t>(report.size());
  _exit(written ? 0 : 1);
}
#endif

// An entry whose file system keeps no creation time gets its last access time instead, and the
// uppercase option turns its all-capital name into a capital-first one.
TEST(DirEntryNoCreationTime, AccessTimeStandsInAndUppercaseNameIsFixed) {
#if defined(_WIN32)
  GTEST_SKIP() << "the system reports a creation time for every entry it can reach";
#else
  TempDir dir;
  int pipeEnds[2];
  ASSERT_EQ(pipe(pipeEnds), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    close(pipeEnds[0]);
    ListEntryWithoutCreationTime(dir, pipeEnds[1]);
  }
  close(pipeEnds[1]);
  std::string report;
  char buffer[256];
  for (ssize_t n; (n = read(pipeEnds[0], buffer, sizeof buffer)) > 0;) report.append(buffer, n);
  close(pipeEnds[0]);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  if (WEXITSTATUS(status) == kNoNamespace || WEXITSTATUS(status) == kNoMount)
    GTEST_SKIP() << "no file system without birth times can be mounted here";
  EXPECT_EQ(WEXITSTATUS(status), 0);
  const std::string access = std::to_string(kAccessTime);
  EXPECT_EQ(report, "DOCS|Docs|" + access + "|" + access);
#endif
}

}  // namespace
