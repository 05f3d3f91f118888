/*
 * Expands a wide printf format in one pass over its characters. FormatWide copies plain text and
 * hands each '%' to ParseDirective, which fills a Directive and stops at the conversion character;
 * that character picks the Put function that takes the value and lays it out. The helpers share
 * one va_list by reference, so arguments must be taken in format order: width, precision, then
 * value. All text goes through Output, which keeps counting after the buffer is full, so the
 * caller learns the full length.
 */
#include "platform/posix/WideFormatter.h"

#include <cstdint>
#include <type_traits>

namespace vexa::posix {
namespace {

// m_length is the length of the whole output and may exceed m_capacity; only positions below the
// capacity are stored. No terminator is added, so the caller must keep room for it.
class Output {
 public:
  Output(WCHAR* buffer, size_t capacity) : m_buffer(buffer), m_capacity(capacity) {}
  void Put(WCHAR c) {
    if (m_length < m_capacity) m_buffer[m_length] = c;
    ++m_length;
  }
  // Padding past the capacity is only counted, so a huge width costs no time.
  void Repeat(WCHAR c, long long times) {
    // With capacity 10 and 1000 spaces into an empty output, the loop stores 10 and the next line
    // adds the other 990.
    for (; times > 0 && m_length < m_capacity; --times) Put(c);
    if (times > 0) m_length += static_cast<size_t>(times);
  }
  long long Length() const { return static_cast<long long>(m_length); }

 private:
  WCHAR* m_buffer;
  size_t m_capacity;
  size_t m_length = 0;
};

// Integer conversions read this as a bit width, text conversions as narrow or wide. Wide has no
// case of its own in TakeInteger and is read there as a 32-bit int.
enum class Size { Default, Short, Long32, Long64, Pointer, Wide };

struct Directive {
  bool left = false, plus = false, space = false, alternate = false, zero = false;
  long long width = 0;
  long long precision = -1;  // -1: none given
  Size size = Size::Default;
};

bool IsDigit(WCHAR c) { return c >= u'0' && c <= u'9'; }

long long ReadNumber(const WCHAR*& p) {
  long long value = 0;
  while (IsDigit(*p)) {
    // The check stops growth at 999999999, so a long run of digits cannot overflow; further digits
    // are skipped but still consumed.
    if (value < 100000000) value = value * 10 + (*p - u'0');
    ++p;
  }
  return value;
}

const WCHAR* ParseDirective(const WCHAR* p, Directive& directive, va_list& args) {
  for (;; ++p) {
    if (*p == u'-') directive.left = true;
    else if (*p == u'+') directive.plus = true;
    else if (*p == u' ') directive.space = true;
    else if (*p == u'#') directive.alternate = true;
    else if (*p == u'0') directive.zero = true;
    else break;
  }
  if (*p == u'*') {
    // The width is held as long long, so negating even the smallest int below does not overflow.
    directive.width = va_arg(args, int);
    if (directive.width < 0) {
      directive.left = true;
      directive.width = -directive.width;
    }
    ++p;
  } else {
    directive.width = ReadNumber(p);
  }
  if (*p == u'.') {
    ++p;
    if (*p == u'*') {
      const int precision = va_arg(args, int);
      directive.precision = precision < 0 ? -1 : precision;
      ++p;
    } else {
      // A '.' without digits yields precision 0, which differs from -1: it prints no digits for
      // the value 0 and no characters of a string.
      directive.precision = ReadNumber(p);
    }
  }
  // Longer prefixes are tested before their shorter forms; otherwise "ll" would be taken as "l"
  // and "I64" as "I", leaving the rest to be read as the conversion.
  if (*p == u'h') { directive.size = Size::Short; ++p; }
  else if (*p == u'l' && p[1] == u'l') { directive.size = Size::Long64; p += 2; }
  else if (*p == u'l') { directive.size = Size::Long32; ++p; }
  else if (*p == u'w') { directive.size = Size::Wide; ++p; }
  else if (*p == u'I' && p[1] == u'6' && p[2] == u'4') { directive.size = Size::Long64; p += 3; }
  else if (*p == u'I' && p[1] == u'3' && p[2] == u'2') { directive.size = Size::Long32; p += 3; }
  else if (*p == u'I') { directive.size = Size::Pointer; ++p; }
  return p;
}

// The argument of an integer conversion as 64 bits, cut to the width the size names
// (long is 32 bits on Windows, so %ld cuts a native long to 32 bits too).
uint64_t TakeInteger(const Directive& directive, bool isSigned, va_list& args) {
  switch (directive.size) {
    case Size::Long64: return static_cast<uint64_t>(va_arg(args, long long));
    case Size::Pointer: return isSigned ? static_cast<uint64_t>(static_cast<int64_t>(va_arg(args, intptr_t)))
                                        : static_cast<uint64_t>(va_arg(args, uintptr_t));
    case Size::Long32: {
      const auto value = static_cast<uint32_t>(va_arg(args, long));
      return isSigned ? static_cast<uint64_t>(static_cast<int64_t>(static_cast<int32_t>(value))) : value;
    }
    case Size::Short: {
      // Variadic calls promote short to int, so an int is taken and then cut: 0xFFFF becomes -1
      // when signed and 65535 when unsigned.
      const auto value = static_cast<uint16_t>(va_arg(args, int));
      return isSigned ? static_cast<uint64_t>(static_cast<int64_t>(static_cast<int16_t>(value))) : value;
    }
    default: {
      const auto value = static_cast<uint32_t>(va_arg(args, int));
      return isSigned ? static_cast<uint64_t>(static_cast<int64_t>(static_cast<int32_t>(value))) : value;
    }
  }
}

// The order is spaces, sign or base prefix, zeros, digits, trailing spaces. With "%06d" and -42
// the body is 3 and the padding 3, and as zeros after the sign it gives "-00042".
void PutPadded(Output& out, const Directive& directive, const WCHAR* prefix, const WCHAR* digits, long long digitCount,
               long long zeros) {
  long long prefixLength = 0;
  while (prefix[prefixLength] != 0) ++prefixLength;
  const long long body = prefixLength + zeros + digitCount;
  const long long padding = directive.width > body ? directive.width - body : 0;
  // A given precision or left alignment turns the zero flag off, so the padding becomes spaces.
  const bool zeroPad = directive.zero && !directive.left && directive.precision < 0;
  if (!directive.left && !zeroPad) out.Repeat(u' ', padding);
  for (long long i = 0; i < prefixLength; ++i) out.Put(prefix[i]);
  out.Repeat(u'0', zeros + (zeroPad ? padding : 0));
  for (long long i = 0; i < digitCount; ++i) out.Put(digits[i]);
  if (directive.left) out.Repeat(u' ', padding);
}

void PutInteger(Output& out, const Directive& directive, WCHAR conversion, va_list& args) {
  const bool isSigned = conversion == u'd' || conversion == u'i';
  uint64_t magnitude = TakeInteger(directive, isSigned, args);
  bool negative = false;
  if (isSigned && static_cast<int64_t>(magnitude) < 0) {
    negative = true;
    // Subtracting in unsigned arithmetic also works for the smallest 64-bit value, which has no
    // positive signed counterpart.
    magnitude = 0 - magnitude;
  }
  const unsigned base = conversion == u'o' ? 8 : (conversion == u'x' || conversion == u'X') ? 16 : 10;
  const char16_t* alphabet = conversion == u'X' ? u"0123456789ABCDEF" : u"0123456789abcdef";
  // Filled from the end backwards. The longest case, 64 bits in octal, needs 22 digits; the value
  // 0 produces none, and its digit comes from zeros below.
  WCHAR digits[24];
  long long count = 0;
  for (uint64_t rest = magnitude; rest != 0; rest /= base) digits[23 - count++] = alphabet[rest % base];
  // Precision is a minimum digit count: 42 with precision 5 gets 3 zeros and prints "00042".
  long long zeros = directive.precision > count ? directive.precision - count : 0;
  if (directive.precision < 0 && count == 0) zeros = 1;  // plain 0
  // Sign flags touch only signed conversions. For octal, '#' adds a zero only when none is due
  // yet, so a plain 0 does not become "00".
  const WCHAR* prefix = u"";
  if (negative) prefix = u"-";
  else if (isSigned && directive.plus) prefix = u"+";
  else if (isSigned && directive.space) prefix = u" ";
  else if (directive.alternate && magnitude != 0 && base == 16) prefix = conversion == u'X' ? u"0X" : u"0x";
  else if (directive.alternate && base == 8 && zeros == 0) zeros = 1;
  PutPadded(out, directive, prefix, digits + 24 - count, count, zeros);
}

void PutPointer(Output& out, va_list& args) {
  const auto value = reinterpret_cast<uintptr_t>(va_arg(args, void*));
  // Prints every hex digit of the pointer, leading zeros included; flags, width and precision have
  // no effect here.
  for (int shift = static_cast<int>(sizeof(uintptr_t)) * 8 - 4; shift >= 0; shift -= 4)
    out.Put(u"0123456789ABCDEF"[(value >> shift) & 0xF]);
}

template <typename Unit>
void PutText(Output& out, const Directive& directive, const Unit* text) {
  // Built from single characters so that one definition serves both unit types. Precision cuts
  // this text too: 3 leaves "(nu".
  static const Unit kNull[] = {'(', 'n', 'u', 'l', 'l', ')', 0};
  if (text == nullptr) text = kNull;
  long long length = 0;
  while (text[length] != 0 && (directive.precision < 0 || length < directive.precision)) ++length;
  const long long padding = directive.width > length ? directive.width - length : 0;
  if (!directive.left) out.Repeat(directive.zero ? u'0' : u' ', padding);
  // Narrow text is widened byte by byte, as the runtime's default locale does.
  for (long long i = 0; i < length; ++i) out.Put(static_cast<WCHAR>(static_cast<std::make_unsigned_t<Unit>>(text[i])));
  if (directive.left) out.Repeat(u' ', padding);
}

void PutCharacter(Output& out, const Directive& directive, bool narrow, va_list& args) {
  const int value = va_arg(args, int);
  const long long padding = directive.width > 1 ? directive.width - 1 : 0;
  if (!directive.left) out.Repeat(directive.zero ? u'0' : u' ', padding);
  // Going through unsigned char keeps a narrow byte such as 0xE9 from being sign-extended to
  // 0xFFE9.
  out.Put(narrow ? static_cast<WCHAR>(static_cast<unsigned char>(value)) : static_cast<WCHAR>(value));
  if (directive.left) out.Repeat(u' ', padding);
}

}  // namespace

long long FormatWide(WCHAR* buffer, size_t capacity, const WCHAR* format, va_list args) {
  // A va_list parameter may have decayed from an array to a pointer and then cannot bind to the
  // helpers' va_list&; a local copy can, and it leaves the caller's list unread.
  va_list work;
  va_copy(work, args);
  Output out(buffer, capacity);
  long long result = 0;
  for (const WCHAR* p = format; *p != 0 && result == 0; ++p) {
    if (*p != u'%') {
      out.Put(*p);
      continue;
    }
    Directive directive;
    p = ParseDirective(p + 1, directive, work);
    switch (*p) {
      case u'%': out.Put(u'%'); break;
      case u'd': case u'i': case u'u': case u'o': case u'x': case u'X': PutInteger(out, directive, *p, work); break;
      case u'p': PutPointer(out, work); break;
      case u'c': PutCharacter(out, directive, directive.size == Size::Short, work); break;
      // The capital forms are narrow by default and need 'l' or 'w' to be wide, the reverse of 'c'
      // and 's', which need 'h' to be narrow.
      case u'C': PutCharacter(out, directive, directive.size != Size::Long32 && directive.size != Size::Wide, work); break;
      case u's':
        if (directive.size == Size::Short) PutText(out, directive, va_arg(work, const char*));
        else PutText(out, directive, va_arg(work, const WCHAR*));
        break;
      case u'S':
        if (directive.size == Size::Long32 || directive.size == Size::Wide) PutText(out, directive, va_arg(work, const WCHAR*));
        else PutText(out, directive, va_arg(work, const char*));
        break;
      default: result = -1; break;  // unknown conversion, %n, or a format that ends in '%'
    }
    // The format ended inside a directive; without this break the loop's ++p would step past the
    // terminator and read on.
    if (*p == 0) break;
  }
  va_end(work);
  return result < 0 ? -1 : out.Length();
}

}  // namespace vexa::posix
