// FormatString with fuzzed arguments behind fixed formats: wide and narrow strings of any
// content and length (longer than the 16383-character work buffer included), numbers, widths.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>
#include "portable/CBasicString.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Bytes 0 to 5 hold the number, the width and the repeat count, so nine bytes leave at least one
  // whole character of text and make data[6] below readable.
  if (size < 9) return 0;
  int32_t number = 0;
  std::memcpy(&number, data, 4);
  const int32_t width = data[4] % 64;
  const size_t repeat = 1 + data[5] % 40;
  std::vector<wchar16> wide;
  // Repeating lets a small input overrun the work buffer: 1006 bytes hold 500 characters, and 40
  // rounds make 20000.
  for (size_t r = 0; r < repeat; ++r)
    for (size_t i = 6; i + 1 < size; i += 2) {
      const auto c = static_cast<wchar16>(data[i] | (data[i + 1] << 8));
      wide.push_back(c == 0 ? static_cast<wchar16>('.') : c);
    }
  wide.push_back(0);
  std::vector<char> narrow(data + 6, data + size);
  for (char& c : narrow)
    if (c == 0) c = '.';
  narrow.push_back(0);

  CBasicString out(W16("previous"));
  const int32_t a = FormatString(out, W16("%s|%d|%4d|%x|%u"), wide.data(), number, number, number, number);
  // The count is compared first, so the terminator is read only at the length the string itself
  // reports.
  if (a != out.GetCharCount() || a > 16383 || out.GetString()[a] != 0) abort();
  const int32_t b = FormatString(out, W16("%*d[%-*s]%hs%%%c"), width, number, width, wide.data(),
                                 narrow.data(), static_cast<int>(data[6] | 0x20));
  if (b != out.GetCharCount() || b > 16383) abort();
  // The remainder keeps its sign, so %4d gets -9999 to 9999 and may need five characters.
  const int32_t c = FormatString(out, W16("%sVexaMPEG%4dXXXXXXXXX"), wide.data(), number % 10000);
  if (c != out.GetCharCount() || c > 16383) abort();
  return 0;
}
