// FormatMessageW over the layer's table of system messages.
#include <cstring>
#include <string>
#include "platform/posix/LocalHeap.h"
#include "platform/posix/MessageTexts.h"
#include "platform/posix/Win32System.h"

namespace {

DWORD Fail(DWORD error) {
  SetLastError(error);
  return 0;
}

}  // namespace

DWORD WINAPI FormatMessageW(DWORD flags, LPCVOID, DWORD messageId, DWORD languageId, LPWSTR buffer, DWORD size,
                            va_list*) {
  // Only the system's table is known here, with its line ends as they stand.
  if ((flags & FORMAT_MESSAGE_FROM_SYSTEM) == 0 || (flags & FORMAT_MESSAGE_FROM_STRING) != 0 ||
      (flags & FORMAT_MESSAGE_MAX_WIDTH_MASK) != 0 || buffer == nullptr) {
    return Fail(ERROR_INVALID_PARAMETER);
  }
  const WORD primary = PRIMARYLANGID(languageId);
  // Neutral and any English sublanguage pass, since only the primary part is compared.
  if (primary != LANG_NEUTRAL && primary != LANG_ENGLISH) return Fail(ERROR_RESOURCE_LANG_NOT_FOUND);
  const WCHAR* text = vexa::posix::SystemMessageText(messageId);
  if (text == nullptr) return Fail(ERROR_MR_MID_NOT_FOUND);
  const size_t length = std::char_traits<WCHAR>::length(text);

  // With FORMAT_MESSAGE_ALLOCATE_BUFFER, buffer is really the address of a pointer, which receives
  // a block the caller releases with LocalFree.
  WCHAR* target = buffer;
  if (flags & FORMAT_MESSAGE_ALLOCATE_BUFFER) {
    // Here size is a minimum in characters: a 19-unit text with size 0 takes 20 units, with size
    // 64 it takes 64.
    const size_t units = length + 1 > size ? length + 1 : size;
    target = static_cast<WCHAR*>(vexa::posix::LocalAllocate(units * sizeof(WCHAR)));
    if (target == nullptr) return Fail(ERROR_NOT_ENOUGH_MEMORY);
    *reinterpret_cast<WCHAR**>(buffer) = target;
  } else if (size < length + 1) {
    // The terminator must fit as well; nothing is written to a buffer that is too short.
    return Fail(ERROR_INSUFFICIENT_BUFFER);
  }
  // Copies the terminator, which the returned length leaves out.
  std::memcpy(target, text, (length + 1) * sizeof(WCHAR));
  return static_cast<DWORD>(length);
}
