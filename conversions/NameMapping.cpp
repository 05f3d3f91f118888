// POSIX name bytes <-> UTF-16 names, an exact round trip in both directions.
#include "conversions/NameMapping.h"

#include "conversions/TextConversion.h"

namespace vexa::conversions {
namespace {

constexpr char16_t kRawByteBase = 0xDC00;   // an undecodable byte b maps to U+DC00 + b
constexpr char16_t kPrivateBase = 0xF000;   // a character Windows forbids in names -> U+F000 + it

bool IsWindowsForbidden(uint32_t c) {
  switch (c) {
    case '\\': case ':': case '*': case '?': case '"': case '<': case '>': case '|':
      return true;
    default:
      return false;
  }
}

// The well-formed UTF-8 sequence at bytes[i] as TextConversion reads it; its length, 0 when it
// is not one. The private code points that stand for forbidden characters must come back as
// raw bytes, or a name holding them would map back to a different name.
size_t DecodeUtf8(std::string_view bytes, size_t i, uint32_t& c) {
  const size_t length = Utf8Sequence(bytes, i, c);
  if (length > 1 && c >= kPrivateBase && IsWindowsForbidden(c - kPrivateBase)) return 0;
  return length;
}

}  // namespace

std::u16string PosixNameToWide(std::string_view bytes) {
  std::u16string wide;
  AppendPosixNameAsWide(bytes, wide);
  return wide;
}

void AppendPosixNameAsWide(std::string_view bytes, std::u16string& wide) {
  // Every byte yields at most one code unit (a four-byte sequence yields two), so the units
  // are written in place and the string is cut to length once at the end.
  const size_t start = wide.size();
  wide.resize(start + bytes.size());
  char16_t* out = &wide[start];
  for (size_t i = 0; i < bytes.size();) {
    const auto b = static_cast<unsigned char>(bytes[i]);
    if (b < 0x80 && !IsWindowsForbidden(b)) {  // the common case: plain ASCII
      *out++ = b;
      ++i;
      continue;
    }
    uint32_t c = 0;
    const size_t length = DecodeUtf8(bytes, i, c);
    if (length == 0) {
      *out++ = static_cast<char16_t>(kRawByteBase + b);
      ++i;
      continue;
    }
    i += length;
    if (IsWindowsForbidden(c)) {
      *out++ = static_cast<char16_t>(kPrivateBase + c);
    } else if (c >= 0x10000) {
      *out++ = static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
      *out++ = static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
    } else {
      *out++ = static_cast<char16_t>(c);
    }
  }
  wide.resize(static_cast<size_t>(out - wide.data()));
}

bool WideNameToPosix(std::u16string_view wide, std::string& bytes) {
  bytes.clear();
  bytes.reserve(wide.size());
  bool rawBytes = false;
  for (size_t i = 0; i < wide.size(); ++i) {
    const uint32_t c = wide[i];
    if (c >= 0xD800 && c <= 0xDBFF) {
      if (i + 1 >= wide.size() || wide[i + 1] < 0xDC00 || wide[i + 1] > 0xDFFF) return false;
      AppendCodePoint(bytes, 0x10000 + ((c - 0xD800) << 10) + (wide[i + 1] - 0xDC00));
      ++i;
    } else if (c >= 0xDC80 && c <= 0xDCFF) {
      bytes += static_cast<char>(c - kRawByteBase);
      rawBytes = true;
    } else if (c >= 0xDC00 && c <= 0xDFFF) {
      return false;
    } else if (IsWindowsForbidden(c)) {
      return false;
    } else if (c >= kPrivateBase && IsWindowsForbidden(c - kPrivateBase)) {
      bytes += static_cast<char>(c - kPrivateBase);
    } else {
      AppendCodePoint(bytes, c);
    }
  }
  // Raw-byte surrogates that happen to spell valid UTF-8 would list under another name.
  return !rawBytes || PosixNameToWide(bytes) == wide;
}

}  // namespace vexa::conversions
