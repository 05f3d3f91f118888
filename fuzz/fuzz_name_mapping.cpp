// The native layer's name mapping: every POSIX name (bytes without '/' and NUL) maps to UTF-16
// and back to exactly the same bytes, and every UTF-16 name the mapping produces maps back to
// itself.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include "platform/posix/PosixPath.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string bytes;
  for (size_t i = 0; i < size; ++i)
    if (data[i] != 0 && data[i] != '/') bytes += static_cast<char>(data[i]);
  const std::u16string wide = vexa::posix::PosixNameToWide(bytes);
  std::string back;
  if (!vexa::posix::WideNameToPosix(wide, back)) abort();
  if (back != bytes) abort();
  if (vexa::posix::PosixNameToWide(back) != wide) abort();

  // Arbitrary UTF-16: accepted names must round-trip too.
  std::u16string arbitrary;
  for (size_t i = 0; i + 1 < size; i += 2)
    arbitrary += static_cast<char16_t>(data[i] | (data[i + 1] << 8));
  std::string mapped;
  if (vexa::posix::WideNameToPosix(arbitrary, mapped) &&
      mapped.find('\0') == std::string::npos && mapped.find('/') == std::string::npos &&
      vexa::posix::PosixNameToWide(mapped) != arbitrary)
    abort();
  return 0;
}
