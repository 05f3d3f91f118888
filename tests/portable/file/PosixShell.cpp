#include "tests/portable/file/PosixShell.h"

#include <cstdlib>

#if defined(_WIN32)
#include <windows.h>
#else
#include <sys/wait.h>
#endif

namespace vexa::test {

namespace {

// The script as one double-quoted shell argument.
std::string Quoted(const std::string& text) {
  std::string quoted = "\"";
  for (char c : text) {
    if (c == '"' || c == '\\' || c == '$' || c == '`') quoted += '\\';
    quoted += c;
  }
  return quoted + "\"";
}

}  // namespace

#if defined(_WIN32)
int RunShellIn(const TempDir& folder, const std::string& script) {
  // Wine starts POSIX programs by their path on drive Z: and gives them the folder as their
  // working directory, but its handle of such a process cannot be waited for: the shell
  // leaves its exit code in a status file, renamed into place when complete.
  const WString statusName = W16(".vexa-shell-status");
  const std::string wrapped = "(" + script + "); echo $? > " + ToUtf8(statusName) + ".part && mv " +
                              ToUtf8(statusName) + ".part " + ToUtf8(statusName);
  WString command = FromUtf8("/bin/sh -c " + Quoted(wrapped));
  std::wstring commandLine(command.begin(), command.end());
  const std::wstring directory(folder.Path().begin(), folder.Path().end());
  STARTUPINFOW startup = {};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process = {};
  if (!CreateProcessW(L"Z:\\bin\\sh", &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr,
                      directory.c_str(), &startup, &process))
    return -1;
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  for (int waited = 0; waited < 60000 && !folder.Exists(statusName); waited += 5) Sleep(5);
  if (!folder.Exists(statusName)) return -1;
  const int code = std::atoi(folder.ReadFile(statusName).c_str());
  std::filesystem::remove(folder.Native(statusName));
  return code;
}
#else
int RunShellIn(const TempDir& folder, const std::string& script) {
  const std::string command = "cd " + Quoted(folder.Native().string()) + " && /bin/sh -c " + Quoted(script);
  const int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
#endif

}  // namespace vexa::test
