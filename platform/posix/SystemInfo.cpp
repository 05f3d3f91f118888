// Machine and process queries of the native layer.
#include <unistd.h>

#include <cerrno>
#include <ctime>
#include "platform/posix/MemoryCounts.h"
#include "platform/posix/Win32System.h"

void WINAPI GetSystemInfo(LPSYSTEM_INFO info) {
  if (info == nullptr) return;
  *info = SYSTEM_INFO{};
  // Described as the 32-bit x86 system the plug-in is built for.
  info->u.s.wProcessorArchitecture = 0;  // PROCESSOR_ARCHITECTURE_INTEL
  info->dwProcessorType = 586;           // PROCESSOR_INTEL_PENTIUM
  info->wProcessorLevel = 6;
  info->dwPageSize = static_cast<DWORD>(sysconf(_SC_PAGESIZE));
  info->lpMinimumApplicationAddress = reinterpret_cast<LPVOID>(static_cast<uintptr_t>(0x00010000u));
  info->lpMaximumApplicationAddress = reinterpret_cast<LPVOID>(static_cast<uintptr_t>(0x7FFEFFFFu));
  const long processors = sysconf(_SC_NPROCESSORS_ONLN);
  // sysconf gives -1 on failure; counting one processor then keeps the mask below from being
  // empty.
  info->dwNumberOfProcessors = processors > 0 ? static_cast<DWORD>(processors) : 1;
  const unsigned maskBits = info->dwNumberOfProcessors < 32 ? info->dwNumberOfProcessors : 32;
  // One bit per processor: 4 give (1 << 4) - 1 = 0xF. A full 32 is handled apart, since shifting a
  // 32-bit DWORD_PTR by 32 is undefined.
  info->dwActiveProcessorMask = maskBits == 32 ? 0xFFFFFFFFu : ((DWORD_PTR{1} << maskBits) - 1);
  info->dwAllocationGranularity = 65536;
}

void WINAPI GlobalMemoryStatus(LPMEMORYSTATUS status) {
  if (status == nullptr) return;
  vexa::posix::MemoryCounts counts{};
  // After a failed read the status is built from zeroed counts, not from whatever the call left in
  // them.
  if (!vexa::posix::ReadMemoryCounts(counts)) counts = vexa::posix::MemoryCounts{};
  *status = vexa::posix::MemoryStatusFrom(counts);
}

void WINAPI Sleep(DWORD milliseconds) {
  if (milliseconds == INFINITE) {
    // pause returns after each handled signal, so the loop is what makes the wait endless.
    for (;;) pause();
  }
  // 1500 ms becomes 1 s and 500,000,000 ns, which keeps the nanoseconds below the one second
  // nanosleep accepts.
  struct timespec remaining {
    static_cast<time_t>(milliseconds / 1000), static_cast<long>(milliseconds % 1000) * 1000000L
  };
  // An interrupted nanosleep stores the unslept time in remaining, so the next round waits only
  // for the rest.
  while (nanosleep(&remaining, &remaining) != 0 && errno == EINTR) {
  }
}

DWORD WINAPI GetVersion() { return 0x1DB10106u; }

BOOL WINAPI DisableThreadLibraryCalls(HMODULE) { return TRUE; }
