// Holds a file open for writing (other readers allowed) until told to let go, so that a
// test in another process meets a handle that is not its own.
//   share_holder <file> <ready marker> <release marker>
// Creates the ready marker once the file is open, closes it when the release marker
// appears (or after a minute), and exits 0 on success.
#include <chrono>
#include <string>
#include <thread>

#include "platform/Win32.h"

namespace {

std::basic_string<wchar16> Widen(const char* text) {
  std::basic_string<wchar16> wide;
  for (; *text != 0; ++text) wide += static_cast<wchar16>(static_cast<unsigned char>(*text));
  return wide;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) return 2;
  const auto file = Widen(argv[1]), ready = Widen(argv[2]), release = Widen(argv[3]);
  HANDLE held = CreateFileW(file.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (held == INVALID_HANDLE_VALUE) return 3;
  HANDLE marker = CreateFileW(ready.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
  if (marker == INVALID_HANDLE_VALUE) return 4;
  CloseHandle(marker);
  for (int waited = 0; waited < 6000; ++waited) {
    if (GetFileAttributesW(release.c_str()) != INVALID_FILE_ATTRIBUTES) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return CloseHandle(held) ? 0 : 5;
}
