// Library entry point of the Windows build: no thread notifications, nothing else to do.
// (The buffer pool registers its own tear-down for unload.)
#if defined(_WIN32)
#include "platform/Win32.h"

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID /*reserved*/) {
  if (reason == DLL_PROCESS_ATTACH) DisableThreadLibraryCalls(instance);
  return TRUE;
}
#endif
