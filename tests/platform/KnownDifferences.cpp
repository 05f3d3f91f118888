/*
 * Tells Wine from Windows by the export wine_get_version, which only Wine's ntdll.dll has;
 * non-Windows builds answer false.
 */
#include "tests/platform/KnownDifferences.h"

#if defined(_WIN32)
#include <windows.h>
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

}  // namespace vexa::test
