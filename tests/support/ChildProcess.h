#pragma once
// Runs this test program again as a second process, for cases that need another process
// (one that holds a file open, for instance). The child runs the tests matching filter, with
// the disabled ones included, and sees name=value in its environment.

#include <string>

namespace vexa::test {

class ChildProcess {
 public:
  ChildProcess(const std::string& filter, const std::string& name, const std::string& value);
  ~ChildProcess();  // waits for the child
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  bool Started() const { return m_started; }
  // Waits for the child to end; its exit code, or -1 when it could not be started or waited.
  int Wait();

 private:
  bool m_started = false;
  bool m_waited = false;
  int m_exitCode = -1;
#if defined(_WIN32)
  void* m_process = nullptr;
#else
  int m_pid = -1;
#endif
};

// Polls until the file exists, for at most timeoutMs; true when it appeared.
bool WaitForFile(const std::string& utf8Path, int timeoutMs);

}  // namespace vexa::test
