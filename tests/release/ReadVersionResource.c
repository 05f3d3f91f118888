/* Prints the version resource of a Windows file as a host or the file's properties read it
   (GetFileVersionInfoW, VerQueryValueW): the fixed file and product versions, then each
   string of the first language, one "Name=value" line each (UTF-8). Exit status 1 when the
   file has no version resource. */
#include <windows.h>
#include <stdio.h>

static const wchar_t* const kNames[] = {L"FileVersion", L"ProductVersion", L"ProductName",
                                        L"FileDescription", L"InternalName", L"OriginalFilename"};

static void PrintUtf8(const wchar_t* name, const wchar_t* value) {
  char text[1024];
  if (WideCharToMultiByte(CP_UTF8, 0, value, -1, text, sizeof text, NULL, NULL) == 0) text[0] = 0;
  char label[64];
  WideCharToMultiByte(CP_UTF8, 0, name, -1, label, sizeof label, NULL, NULL);
  printf("%s=%s\n", label, text);
}

int wmain(int argc, wchar_t** argv) {
  if (argc != 2) return 2;
  DWORD ignored = 0;
  const DWORD size = GetFileVersionInfoSizeW(argv[1], &ignored);
  if (size == 0) return 1;
  void* data = HeapAlloc(GetProcessHeap(), 0, size);
  if (data == NULL || !GetFileVersionInfoW(argv[1], 0, size, data)) return 1;
  VS_FIXEDFILEINFO* fixed = NULL;
  UINT length = 0;
  if (VerQueryValueW(data, L"\\", (void**)&fixed, &length) && length >= sizeof *fixed)
    printf("fixed=%u.%u.%u.%u %u.%u.%u.%u\n", HIWORD(fixed->dwFileVersionMS), LOWORD(fixed->dwFileVersionMS),
           HIWORD(fixed->dwFileVersionLS), LOWORD(fixed->dwFileVersionLS), HIWORD(fixed->dwProductVersionMS),
           LOWORD(fixed->dwProductVersionMS), HIWORD(fixed->dwProductVersionLS), LOWORD(fixed->dwProductVersionLS));
  struct Translation {
    WORD language;
    WORD codePage;
  }* translation = NULL;
  if (!VerQueryValueW(data, L"\\VarFileInfo\\Translation", (void**)&translation, &length) ||
      length < sizeof *translation)
    return 1;
  for (size_t i = 0; i < sizeof kNames / sizeof kNames[0]; ++i) {
    wchar_t query[128];
    swprintf(query, 128, L"\\StringFileInfo\\%04x%04x\\%ls", translation->language, translation->codePage, kNames[i]);
    wchar_t* value = NULL;
    if (VerQueryValueW(data, query, (void**)&value, &length) && value != NULL) PrintUtf8(kNames[i], value);
  }
  return 0;
}
