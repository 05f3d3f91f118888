#pragma once
// Helpers of the Win32 conformance suite, which runs natively on our layer and under Wine on
// the real API.
#include <string>
#include <vector>

#include "platform/Win32.h"
#include "tests/support/TestSupport.h"

namespace vexa::test {

// True when the real API is Wine's (cases where Wine is known to differ from Windows follow
// Windows' documentation and are skipped there).
bool RunningOnWine();

// The sector size of the volume that holds a folder: the unit of unbuffered transfers.
DWORD VolumeSectorSize(const TempDir& folder);

// Closes a file handle at the end of a scope.
class ScopedHandle {
 public:
  explicit ScopedHandle(HANDLE handle = INVALID_HANDLE_VALUE) : m_handle(handle) {}
  ~ScopedHandle() { Reset(); }
  ScopedHandle(const ScopedHandle&) = delete;
  ScopedHandle& operator=(const ScopedHandle&) = delete;
  HANDLE Get() const { return m_handle; }
  bool Valid() const { return m_handle != INVALID_HANDLE_VALUE; }
  void Reset(HANDLE handle = INVALID_HANDLE_VALUE) {
    if (m_handle != INVALID_HANDLE_VALUE) CloseHandle(m_handle);
    m_handle = handle;
  }

 private:
  HANDLE m_handle;
};

// CreateFileW with no security attributes and no template; last error of a failure in error.
HANDLE OpenFile(const WString& path, DWORD access, DWORD share, DWORD disposition,
                DWORD flags = FILE_ATTRIBUTE_NORMAL);

// Everything a handle reads from its position to the end of the file.
std::string ReadAll(HANDLE handle);

// A program of the build (bin/<name>) run as a second process.
class ProgramProcess {
 public:
  ProgramProcess() = default;
  ~ProgramProcess();
  ProgramProcess(const ProgramProcess&) = delete;
  ProgramProcess& operator=(const ProgramProcess&) = delete;
  // Starts the program beside the test binary with ASCII arguments.
  bool Start(const std::string& program, const std::vector<std::string>& arguments);
  // Waits for the exit and returns the exit code (-1 when it cannot be had).
  int Wait();

 private:
#if defined(_WIN32)
  HANDLE m_process = nullptr;
#else
  int m_pid = -1;
#endif
};

}  // namespace vexa::test
