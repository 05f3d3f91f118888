/*
 * Launches the running test executable a second time with a test filter and one extra environment
 * variable, then collects its exit code. The constructor starts the child at once, with
 * CreateProcessW on Windows and fork plus execl elsewhere. Wait collects the result once and keeps
 * it in m_exitCode. The destructor calls Wait, so leaving scope blocks until the child ends or, on
 * Windows, until 60 seconds have passed.
 */
#include "tests/support/ChildProcess.h"

#include <chrono>
#include <filesystem>
#include <thread>
#include <vector>
#include "tests/support/TestSupport.h"

#if defined(_WIN32)
#include <windows.h>
#else
#include <sys/wait.h>
#include <unistd.h>
#include <cstdlib>
#endif

namespace vexa::test {

#if defined(_WIN32)

ChildProcess::ChildProcess(const std::string& filter, const std::string& name,
                           const std::string& value) {
  wchar_t exe[MAX_PATH + 1] = {};
  GetModuleFileNameW(nullptr, exe, MAX_PATH);
  const WString wideFilter = FromUtf8(filter);
  std::wstring command = L"\"" + std::wstring(exe) + L"\" --gtest_also_run_disabled_tests " +
                         L"--gtest_filter=" + std::wstring(wideFilter.begin(), wideFilter.end());
  const WString wideName = FromUtf8(name);
  const WString wideValue = FromUtf8(value);
  const std::wstring envName(wideName.begin(), wideName.end());
  // CreateProcessW gets no environment block, so the child inherits this process's; the variable
  // must be set before that call and is removed after it.
  SetEnvironmentVariableW(envName.c_str(), std::wstring(wideValue.begin(), wideValue.end()).c_str());
  STARTUPINFOW startup = {};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION info = {};
  // CreateProcessW may write into its command line, so it needs a mutable, zero-terminated copy.
  std::vector<wchar_t> line(command.begin(), command.end());
  line.push_back(0);
  m_started = CreateProcessW(exe, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                             &startup, &info) != 0;
  SetEnvironmentVariableW(envName.c_str(), nullptr);
  if (m_started) {
    CloseHandle(info.hThread);
    m_process = info.hProcess;
  }
}

int ChildProcess::Wait() {
  // A second call must stop here, because the first one closed the handle.
  if (!m_started || m_waited) return m_exitCode;
  m_waited = true;
  if (WaitForSingleObject(m_process, 60000) == WAIT_OBJECT_0) {
    DWORD code = 0;
    if (GetExitCodeProcess(m_process, &code)) m_exitCode = static_cast<int>(code);
  }
  CloseHandle(m_process);
  return m_exitCode;
}

#else

ChildProcess::ChildProcess(const std::string& filter, const std::string& name,
                           const std::string& value) {
  m_pid = fork();
  if (m_pid == 0) {
    setenv(name.c_str(), value.c_str(), 1);
    const std::string filterArgument = "--gtest_filter=" + filter;
    execl("/proc/self/exe", "/proc/self/exe", "--gtest_also_run_disabled_tests",
          filterArgument.c_str(), static_cast<char*>(nullptr));
    // Reached only when execl fails; _exit skips the exit handlers copied from the parent, which
    // then sees code 127.
    _exit(127);
  }
  m_started = m_pid > 0;
}

int ChildProcess::Wait() {
  if (!m_started || m_waited) return m_exitCode;
  m_waited = true;
  int status = 0;
  // A child ended by a signal has no exit code, so m_exitCode stays -1.
  if (waitpid(m_pid, &status, 0) == m_pid && WIFEXITED(status)) m_exitCode = WEXITSTATUS(status);
  return m_exitCode;
}

#endif

ChildProcess::~ChildProcess() { Wait(); }

bool WaitForFile(const std::string& utf8Path, int timeoutMs) {
  const std::filesystem::path path = std::filesystem::u8path(utf8Path);
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  std::error_code error;
  while (!std::filesystem::exists(path, error)) {
    // Existence is tested before the deadline, so a file already there succeeds even with a
    // timeout of 0.
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

}  // namespace vexa::test
