/*
 * Opens and reads files through Win32 calls, finds a volume's sector size, and runs a second
 * program of the build, with separate Windows and POSIX code where the two differ. A process goes
 * through Start and then Wait, which forgets the stored handle or pid. The destructor also calls
 * Wait, so it blocks until a program that was not waited for exits. OpenFile returns a raw handle
 * that the caller must close, and ReadAll moves that handle's position.
 */
#include "tests/platform/PlatformTestSupport.h"

#if !defined(_WIN32)
#include "platform/posix/PosixPath.h"
#include <limits.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
// POSIX leaves the declaration of this variable to the program; posix_spawn needs it to pass the
// environment on.
extern char** environ;
#endif

namespace vexa::test {

bool RunningOnWine() {
#if defined(_WIN32)
  const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
  return ntdll != nullptr && GetProcAddress(ntdll, "wine_get_version") != nullptr;
#else
  return false;
#endif
}

DWORD VolumeSectorSize(const TempDir& folder) {
#if defined(_WIN32)
  // Takes the drive root, such as "C:\", from the front of the path. The trailing backslash is
  // required by GetDiskFreeSpaceW, and the path must begin with a drive letter.
  const WString root = folder.Path().substr(0, 3);
  DWORD sectorsPerCluster = 0, bytesPerSector = 0, freeClusters = 0, clusters = 0;
  if (!GetDiskFreeSpaceW(root.c_str(), &sectorsPerCluster, &bytesPerSector, &freeClusters, &clusters))
    return 0;
  return bytesPerSector;
#else
  return vexa::posix::SectorSizeFor(folder.Native().string());
#endif
}

HANDLE OpenFile(const WString& path, DWORD access, DWORD share, DWORD disposition, DWORD flags) {
  return CreateFileW(path.c_str(), access, share, nullptr, disposition, flags, nullptr);
}

// Stops at a read of zero bytes or at a failed read. Either way it returns what came before, so an
// error looks like an early end.
std::string ReadAll(HANDLE handle) {
  std::string bytes;
  char chunk[4096];
  DWORD got = 0;
  while (ReadFile(handle, chunk, sizeof chunk, &got, nullptr) && got > 0) bytes.append(chunk, got);
  return bytes;
}

#if defined(_WIN32)
bool ProgramProcess::Start(const std::string& program, const std::vector<std::string>& arguments) {
  wchar_t self[MAX_PATH];
  const DWORD length = GetModuleFileNameW(nullptr, self, MAX_PATH);
  std::wstring exe(self, length);
  // Keeps the folder of the running test, final separator included, and puts the program's name
  // and .exe behind it.
  exe = exe.substr(0, exe.find_last_of(L"\\/") + 1) + std::wstring(program.begin(), program.end()) + L".exe";
  std::wstring command = L"\"" + exe + L"\"";
  for (const std::string& argument : arguments)
    command += L" \"" + std::wstring(argument.begin(), argument.end()) + L"\"";
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION info{};
  // CreateProcessW may write into the command line, so it gets the string's own buffer and not a
  // constant.
  if (!CreateProcessW(exe.c_str(), &command[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                      &startup, &info))
    return false;
  // Only the process handle is needed, for Wait; the thread handle would otherwise stay open.
  CloseHandle(info.hThread);
  m_process = info.hProcess;
  return true;
}

int ProgramProcess::Wait() {
  if (m_process == nullptr) return -1;
  WaitForSingleObject(m_process, INFINITE);
  DWORD code = 0;
  const BOOL got = GetExitCodeProcess(m_process, &code);
  CloseHandle(m_process);
  // Cleared so that a second Wait, or the destructor's, returns -1 without touching a closed
  // handle.
  m_process = nullptr;
  return got ? static_cast<int>(code) : -1;
}

ProgramProcess::~ProgramProcess() { Wait(); }
#else
bool ProgramProcess::Start(const std::string& program, const std::vector<std::string>& arguments) {
  char self[PATH_MAX];
  // readlink adds no terminating zero, so the string below is built from the length it returns.
  const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
  if (length <= 0) return false;
  std::string exe(self, static_cast<size_t>(length));
  exe = exe.substr(0, exe.rfind('/') + 1) + program;
  std::vector<std::string> words{exe};
  words.insert(words.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  // The pointers lead into words, which must not change or go away before posix_spawn has
  // returned.
  for (std::string& word : words) argv.push_back(&word[0]);
  argv.push_back(nullptr);
  pid_t pid = -1;
  // posix_spawn returns the error number itself, so anything but 0 is a failure.
  if (posix_spawn(&pid, exe.c_str(), nullptr, nullptr, argv.data(), environ) != 0) return false;
  m_pid = pid;
  return true;
}

int ProgramProcess::Wait() {
  if (m_pid < 0) return -1;
  int status = 0;
  const pid_t done = waitpid(m_pid, &status, 0);
  m_pid = -1;
  // A program ended by a signal has no exit code and gives -1, as does a failed waitpid.
  return done > 0 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

ProgramProcess::~ProgramProcess() { Wait(); }
#endif

}  // namespace vexa::test
