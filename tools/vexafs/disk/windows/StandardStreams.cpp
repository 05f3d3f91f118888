// The standard streams in the Windows build: a console is written in UTF-16 through
// WriteConsoleW, so names show right whatever the console's code page; anything else (a file,
// a pipe, NUL) gets the UTF-8 bytes through WriteFile.
#include "tools/vexafs/disk/OsAccess.h"
#include "tools/vexafs/disk/windows/SystemCalls.h"

#include <windows.h>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#ifndef ENABLE_VIRTUAL_TERMINAL_PROCESSING
#define ENABLE_VIRTUAL_TERMINAL_PROCESSING 0x0004
#endif

namespace vexafs::os {

namespace {

HANDLE StandardHandle(int stream) { return GetStdHandle(stream == 1 ? STD_OUTPUT_HANDLE : STD_ERROR_HANDLE); }

// The console modes found at start, put back at exit: the console outlives the program.
DWORD g_consoleModes[3] = {};
bool g_consoleModeSet[3] = {};

void RestoreConsoleModes() {
  for (int stream = 1; stream <= 2; ++stream)
    if (g_consoleModeSet[stream]) SetConsoleMode(StandardHandle(stream), g_consoleModes[stream]);
}

}  // namespace

void PrepareStandardStreams() {
  for (int stream = 1; stream <= 2; ++stream) {
    DWORD mode = 0;
    if (!GetConsoleMode(StandardHandle(stream), &mode)) continue;
    g_consoleModes[stream] = mode;
    g_consoleModeSet[stream] = SetConsoleMode(StandardHandle(stream), mode | ENABLE_VIRTUAL_TERMINAL_PROCESSING) != 0;
  }
  std::atexit(RestoreConsoleModes);
}

bool StandardStreamIsTerminal(int stream) {
  DWORD mode = 0;
  return GetConsoleMode(StandardHandle(stream), &mode) != 0;
}

bool WriteStandard(int stream, const char* text, size_t size, bool terminal) {
  const HANDLE handle = StandardHandle(stream);
  if (terminal) {
    // UTF-16 whatever the console's code page; in pieces that never split a surrogate pair.
    const std::wstring wide = Wide(std::string(text, size));
    constexpr size_t kPiece = 8192;
    for (size_t at = 0; at < wide.size();) {
      size_t count = wide.size() - at < kPiece ? wide.size() - at : kPiece;
      if (count > 1 && wide[at + count - 1] >= 0xD800 && wide[at + count - 1] <= 0xDBFF) --count;
      DWORD written = 0;
      if (!WriteConsoleW(handle, wide.data() + at, static_cast<DWORD>(count), &written, nullptr) || written == 0)
        return false;
      at += written;
    }
    return true;
  }
  while (size > 0) {
    DWORD written = 0;
    const DWORD count = size < (1u << 30) ? static_cast<DWORD>(size) : (1u << 30);
    if (!WriteFile(handle, text, count, &written, nullptr) || written == 0) return false;
    text += written;
    size -= written;
  }
  return true;
}

// The system's code of the failed write, worded as the C library words its equivalent.
std::string LastWriteError() {
  switch (const DWORD code = GetLastError()) {
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL: return std::strerror(ENOSPC);
    case ERROR_INVALID_HANDLE: return std::strerror(EBADF);
    case ERROR_BROKEN_PIPE:
    case ERROR_NO_DATA: return std::strerror(EPIPE);
    case ERROR_SUCCESS: return std::strerror(EIO);
    default: return SystemMessage(code);
  }
}

}  // namespace vexafs::os
