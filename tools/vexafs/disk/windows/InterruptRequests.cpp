// Interrupt requests in the Windows build: a console control handler, which the system runs
// on a thread of its own for each event.
#include "tools/vexafs/disk/InterruptRequests.h"

#include <windows.h>
#include <atomic>

namespace vexafs::os {

namespace {

void (*g_respond)() = nullptr;
std::atomic<bool> g_answered{false};

BOOL WINAPI OnControl(DWORD event) {
  switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
    case CTRL_CLOSE_EVENT:
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT:
      if (!g_answered.exchange(true)) g_respond();  // later events wait for the first answer
      return TRUE;
    default:
      return FALSE;
  }
}

}  // namespace

void CatchInterruptRequests(void (*respond)()) {
  g_respond = respond;
  SetConsoleCtrlHandler(OnControl, TRUE);
}

bool InterruptRequested() { return g_answered.load(); }

void EndProcess(int status) {
  TerminateProcess(GetCurrentProcess(), static_cast<UINT>(status));
  ExitProcess(static_cast<UINT>(status));
}

}  // namespace vexafs::os
