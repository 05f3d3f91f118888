// Duplication, comparison, case mapping, search and copying of wide strings.
#include <cstdlib>
#include <cstring>
#include <string>
#include "platform/posix/WideCrt.h"

namespace {

// Only ASCII letters change; accented or Cyrillic ones pass through as they are.
WCHAR AsciiLower(WCHAR c) { return c >= u'A' && c <= u'Z' ? static_cast<WCHAR>(c + 32) : c; }
WCHAR AsciiUpper(WCHAR c) { return c >= u'a' && c <= u'z' ? static_cast<WCHAR>(c - 32) : c; }

// Sets errno and returns the same code, so both ways of reporting agree.
errno_t Fail(errno_t error) {
  errno = error;
  return error;
}

// Maps every character before the terminator; a string without a terminator in the buffer
// is emptied, as the runtime empties it.
errno_t MapCase(WCHAR* text, size_t sizeInWords, WCHAR (*map)(WCHAR)) {
  if (text == nullptr || sizeInWords == 0) return Fail(EINVAL);
  for (size_t i = 0; i < sizeInWords; ++i) {
    // The terminator must lie within the size: "abc" succeeds with 4, but with 3 it is mapped and
    // then emptied.
    if (text[i] == 0) return 0;
    text[i] = map(text[i]);
  }
  text[0] = 0;
  return Fail(EINVAL);
}

}  // namespace

WCHAR* _wcsdup(const WCHAR* source) {
  if (source == nullptr) return nullptr;
  const size_t bytes = (std::char_traits<WCHAR>::length(source) + 1) * sizeof(WCHAR);
  auto* copy = static_cast<WCHAR*>(std::malloc(bytes));
  if (copy != nullptr) std::memcpy(copy, source, bytes);
  return copy;
}

int _wcsicmp(const WCHAR* first, const WCHAR* second) {
  if (first == nullptr || second == nullptr) {
    errno = EINVAL;
    return _NLSCMPERROR;
  }
  for (;; ++first, ++second) {
    // Differences are taken as int, so 16-bit units do not wrap: "a" against "B" gives 97 - 98 =
    // -1. Equal units that are 0 mean both strings ended together.
    const int a = AsciiLower(*first), b = AsciiLower(*second);
    if (a != b || a == 0) return a - b;
  }
}

errno_t _wcsupr_s(WCHAR* text, size_t sizeInWords) { return MapCase(text, sizeInWords, AsciiUpper); }

errno_t _wcslwr_s(WCHAR* text, size_t sizeInWords) { return MapCase(text, sizeInWords, AsciiLower); }

const WCHAR* wcsrchr(const WCHAR* text, WCHAR character) {
  if (text == nullptr) return nullptr;
  const WCHAR* last = nullptr;
  for (;; ++text) {
    // Compared before the end test, so a search for 0 finds the terminator itself.
    if (*text == character) last = text;
    if (*text == 0) return last;
  }
}

WCHAR* wcsrchr(WCHAR* text, WCHAR character) {
  // The cast to const selects the other overload; without it this function would call itself
  // forever.
  return const_cast<WCHAR*>(wcsrchr(static_cast<const WCHAR*>(text), character));
}

errno_t wcscpy_s(WCHAR* destination, size_t sizeInWords, const WCHAR* source) {
  if (destination == nullptr || sizeInWords == 0) return Fail(EINVAL);
  if (source == nullptr) {
    destination[0] = 0;
    return Fail(EINVAL);
  }
  const size_t length = std::char_traits<WCHAR>::length(source);
  // Equality fails too, since the terminator needs a place: "abc" requires a size of 4.
  if (length >= sizeInWords) {
    destination[0] = 0;
    return Fail(ERANGE);
  }
  std::memcpy(destination, source, (length + 1) * sizeof(WCHAR));
  return 0;
}
