#pragma once
// Runs a step of a test as an unprivileged user, for cases that root would pass trivially
// (native build only).
#if !defined(_WIN32)
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

namespace vexa::test {

constexpr uid_t kNobody = 65534;

// The exit code of step run in a child process as user and group kNobody: 100 when the
// privileges could not be dropped, -1 when the child did not end by exiting.
inline int ExitCodeAsNobody(const std::function<int()>& step) {
  const pid_t child = fork();
  if (child < 0) return -1;
  if (child == 0) {
    if (setgid(kNobody) != 0 || setuid(kNobody) != 0) _exit(100);
    _exit(step());
  }
  int status = 0;
  if (waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

}  // namespace vexa::test
#endif
