#pragma once
// Machine and process queries, message texts and the local heap, for the native build.
#include <cstdarg>
#include "platform/posix/Win32Types.h"

struct SYSTEM_INFO {
  union {
    DWORD dwOemId;
    struct {
      WORD wProcessorArchitecture;
      WORD wReserved;
    } s;
  } u;
  DWORD dwPageSize;
  LPVOID lpMinimumApplicationAddress;
  LPVOID lpMaximumApplicationAddress;
  DWORD_PTR dwActiveProcessorMask;
  DWORD dwNumberOfProcessors;
  DWORD dwProcessorType;
  DWORD dwAllocationGranularity;
  WORD wProcessorLevel;
  WORD wProcessorRevision;
};
typedef SYSTEM_INFO* LPSYSTEM_INFO;

// The 32-bit record of the 32-bit system: every size is a DWORD, so the record is 32 bytes
// and sizes are clamped as Windows clamps them for a 32-bit program.
struct MEMORYSTATUS {
  DWORD dwLength;
  DWORD dwMemoryLoad;
  DWORD dwTotalPhys;
  DWORD dwAvailPhys;
  DWORD dwTotalPageFile;
  DWORD dwAvailPageFile;
  DWORD dwTotalVirtual;
  DWORD dwAvailVirtual;
};
typedef MEMORYSTATUS* LPMEMORYSTATUS;

#define INFINITE 0xFFFFFFFFu

#define FORMAT_MESSAGE_ALLOCATE_BUFFER 0x00000100u
#define FORMAT_MESSAGE_IGNORE_INSERTS 0x00000200u
#define FORMAT_MESSAGE_FROM_STRING 0x00000400u
#define FORMAT_MESSAGE_FROM_HMODULE 0x00000800u
#define FORMAT_MESSAGE_FROM_SYSTEM 0x00001000u
#define FORMAT_MESSAGE_ARGUMENT_ARRAY 0x00002000u
#define FORMAT_MESSAGE_MAX_WIDTH_MASK 0x000000FFu

#define LANG_NEUTRAL 0x00
#define LANG_ENGLISH 0x09
#define SUBLANG_DEFAULT 0x01
#define SUBLANG_SYS_DEFAULT 0x02
#define MAKELANGID(primary, sub) (static_cast<WORD>((static_cast<WORD>(sub) << 10) | static_cast<WORD>(primary)))
#define PRIMARYLANGID(lang) (static_cast<WORD>(lang) & 0x3FF)

#define ERROR_MR_MID_NOT_FOUND 317L
#define ERROR_RESOURCE_LANG_NOT_FOUND 15100L

void WINAPI GetSystemInfo(LPSYSTEM_INFO info);
void WINAPI GlobalMemoryStatus(LPMEMORYSTATUS status);
void WINAPI Sleep(DWORD milliseconds);
// A fixed Windows NT version: 6.1, build 7601 (bit 31 clear: the NT family).
DWORD WINAPI GetVersion();
// From LC_ALL, else LANG, read once: Russian 0x0419, Greek 0x0408, Thai 0x041E, else 0x0409.
LANGID WINAPI GetSystemDefaultLangID();
// The C runtime's multibyte code page: 0, the runtime starts with none.
int _getmbcp();
// There are no thread notifications to turn off; accepts any module.
BOOL WINAPI DisableThreadLibraryCalls(HMODULE module);

// The system's English message texts for the error codes the layer produces, each ending in
// "\r\n". Supports FORMAT_MESSAGE_FROM_SYSTEM with or without ALLOCATE_BUFFER (the buffer is
// then released with LocalFree); IGNORE_INSERTS is implied, since these texts have none.
DWORD WINAPI FormatMessageW(DWORD flags, LPCVOID source, DWORD messageId, DWORD languageId, LPWSTR buffer,
                            DWORD size, va_list* arguments);
// Releases a block of FormatMessageW. Null for success; the block itself (last error
// ERROR_INVALID_HANDLE) when it is not one that the layer handed out.
HLOCAL WINAPI LocalFree(HLOCAL block);
