/*
 * Formats into a stack buffer, cutting the text at 16383 characters, then copies it to out.
 */
#include <cstdarg>
#include "platform/Win32.h"
#include "portable/CBasicString.h"

int32_t FormatString(CBasicString& out, const wchar16* format, ...) {
  static const size_t kWorkSize = 16384;
  wchar16 work[kWorkSize];
  work[0] = 0;
  va_list args;
  va_start(args, format);
  _vsnwprintf_s(work, kWorkSize, kWorkSize - 1, format, args);
  va_end(args);
  work[kWorkSize - 1] = 0;
  out.Reserve(WStrLen(work));
  wcscpy_s(out.GetBuffer(), static_cast<size_t>(out.GetCapacity()), work);
  // The copy wrote straight into the buffer, so the length must be refreshed.
  out.UpdateLength();
  return out.GetCharCount();
}
