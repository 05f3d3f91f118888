/*
 * Turns single Win32 calls into plain portable types. The three memory getters each take a fresh
 * snapshot, so values from two calls may describe different moments. The error text is built from
 * the thread's last error code, which another system call may replace.
 */
#include "portable/SystemQueries.h"

#include <cstring>
#include "platform/Win32.h"

namespace {

// Primary languages whose systems need special care with file names.
constexpr int kLanguageRussian = 0x19;
constexpr int kLanguageGreek = 0x08;
constexpr int kLanguageThai = 0x1E;

MEMORYSTATUS QueryMemory() {
  MEMORYSTATUS status;
  std::memset(&status, 0, sizeof(status));
  GlobalMemoryStatus(&status);
  return status;
}

// Releases a buffer that the system allocated, also when copying its text fails.
struct SystemBuffer {
  wchar16* text = nullptr;
  ~SystemBuffer() {
    if (text != nullptr) LocalFree(text);
  }
};

}  // namespace

uint32_t GetTotalPhysicalMemory() { return static_cast<uint32_t>(QueryMemory().dwTotalPhys); }

uint32_t GetAvailablePhysicalMemory() { return static_cast<uint32_t>(QueryMemory().dwAvailPhys); }

double GetMemoryLoad() { return static_cast<double>(static_cast<uint32_t>(QueryMemory().dwMemoryLoad)); }

void SleepMilliseconds(uint32_t milliseconds) { Sleep(milliseconds); }

void GetOSVersion(int32_t& major, int32_t& minor) {
  const DWORD version = GetVersion();
  // The low byte is the major version and the next byte the minor: 0x0A06 gives 6 and 10.
  major = static_cast<int32_t>(version & 0xFF);
  minor = static_cast<int32_t>((version >> 8) & 0xFF);
}

bool IsWindowsNT() { return (GetVersion() & 0x80000000u) == 0; }

bool IsNonLatinCodePage() {
  if (_getmbcp() != 0) return true;
  // The low ten bits are the primary language; the sublanguage above them is dropped, so 0x0419
  // becomes 0x19.
  const int language = GetSystemDefaultLangID() & 0x3FF;
  return language == kLanguageRussian || language == kLanguageGreek || language == kLanguageThai;
}

uint32_t GetLastSystemError() { return GetLastError(); }

CBasicString GetLastErrorText() {
  // Read first: anything else may change the thread's last error.
  const DWORD code = GetLastSystemError();
  SystemBuffer message;
  // With FORMAT_MESSAGE_ALLOCATE_BUFFER the system stores a pointer through this argument, hence
  // the cast of the pointer's address.
  FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_IGNORE_INSERTS | FORMAT_MESSAGE_FROM_SYSTEM, nullptr,
                 code, MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT), reinterpret_cast<wchar16*>(&message.text), 0,
                 nullptr);
  CBasicString result;
  result.Assign(message.text);
  return result;
}
