// _vsnwprintf_s: the secure wide printf's rules for counts, truncation and errors.
#include "platform/posix/WideCrt.h"
#include "platform/posix/WideFormatter.h"

int _vsnwprintf_s(WCHAR* buffer, size_t sizeOfBuffer, size_t count, const WCHAR* format, va_list args) {
  if (buffer == nullptr && sizeOfBuffer == 0 && count == 0) return 0;
  if (format == nullptr || buffer == nullptr || sizeOfBuffer == 0) {
    if (buffer != nullptr && sizeOfBuffer != 0) buffer[0] = 0;
    errno = EINVAL;
    return -1;
  }
  // Cutting is allowed with _TRUNCATE or a count below the buffer size; otherwise the whole
  // output must fit.
  const bool mayCut = count == _TRUNCATE || count < sizeOfBuffer;
  const size_t limit = mayCut && count != _TRUNCATE ? count : sizeOfBuffer - 1;
  const long long length = vexa::posix::FormatWide(buffer, limit, format, args);
  if (length < 0) {
    buffer[0] = 0;
    errno = EINVAL;
    return -1;
  }
  if (static_cast<unsigned long long>(length) <= limit) {
    buffer[length] = 0;
    return static_cast<int>(length);
  }
  if (mayCut) {
    buffer[limit] = 0;
    return -1;
  }
  buffer[0] = 0;
  errno = ERANGE;
  return -1;
}
