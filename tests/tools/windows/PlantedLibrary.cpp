// A bcrypt.dll planted beside a program, as a stranger would leave one in a download folder:
// when loaded it creates the file named by VEXA_PLANTED_MARKER, and its hash functions fail.
#include <windows.h>

extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID) {
  if (reason != DLL_PROCESS_ATTACH) return TRUE;
  wchar_t marker[MAX_PATH];
  const DWORD n = GetEnvironmentVariableW(L"VEXA_PLANTED_MARKER", marker, MAX_PATH);
  if (n > 0 && n < MAX_PATH) {
    const HANDLE file = CreateFileW(marker, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
  }
  return TRUE;
}

// The functions a SHA-256 user imports; each fails as an unsupported request.
constexpr LONG kNotSupported = static_cast<LONG>(0xC00000BBL);
extern "C" {
__declspec(dllexport) LONG WINAPI BCryptOpenAlgorithmProvider(void**, const wchar_t*, const wchar_t*, ULONG) {
  return kNotSupported;
}
__declspec(dllexport) LONG WINAPI BCryptCloseAlgorithmProvider(void*, ULONG) { return kNotSupported; }
__declspec(dllexport) LONG WINAPI BCryptCreateHash(void*, void**, UCHAR*, ULONG, UCHAR*, ULONG, ULONG) {
  return kNotSupported;
}
__declspec(dllexport) LONG WINAPI BCryptHashData(void*, UCHAR*, ULONG, ULONG) { return kNotSupported; }
__declspec(dllexport) LONG WINAPI BCryptFinishHash(void*, UCHAR*, ULONG, ULONG) { return kNotSupported; }
__declspec(dllexport) LONG WINAPI BCryptDestroyHash(void*) { return kNotSupported; }
}
