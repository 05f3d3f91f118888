// Library entry point of the Windows build: no thread notifications, and the library pinned
// in the process on its first load.
//
// Why pinned: the statically linked C++ runtime registers the library's unwind tables at
// load through the runtime's thread layer, which on its first use takes a TLS index and a
// record of the calling thread and never gives them back; the exception runtime also keeps
// an emergency block on the heap. Every load and unload would leave one of the process's
// 1,088 TLS indices (and some 19 KiB) behind, and the 1,088th load would kill the host.
// Pinned, the first load is the only one: a later FreeLibrary leaves the library mapped and a
// later LoadLibrary finds it as it was, so its state (the stored interface version, the
// buffer pool) lasts as long as the process, and the unload tear-down runs at process exit.
// (The buffer pool registers that tear-down itself.)
#if defined(_WIN32)
#include "platform/Win32.h"

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID /*reserved*/) {
  if (reason == DLL_PROCESS_ATTACH) {
    DisableThreadLibraryCalls(instance);
    HMODULE pinned = nullptr;
    GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_PIN,
                       reinterpret_cast<LPCWSTR>(instance), &pinned);
  }
  return TRUE;
}
#endif
