// POSIX name bytes <-> UTF-16 names, an exact round trip in both directions.
#include "platform/posix/PosixPath.h"

namespace vexa::posix {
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

// Decodes one strict UTF-8 sequence at bytes[i]; returns its length, 0 when it is not one.
size_t DecodeUtf8(std::string_view bytes, size_t i, uint32_t& c) {
  const auto b0 = static_cast<unsigned char>(bytes[i]);
  size_t length;
  uint32_t minimum;
  if (b0 < 0x80) { c = b0; return 1; }
  if (b0 >= 0xC2 && b0 <= 0xDF) { length = 2; c = b0 & 0x1F; minimum = 0x80; }
  else if (b0 >= 0xE0 && b0 <= 0xEF) { length = 3; c = b0 & 0x0F; minimum = 0x800; }
  else if (b0 >= 0xF0 && b0 <= 0xF4) { length = 4; c = b0 & 0x07; minimum = 0x10000; }
  else return 0;
  if (i + length > bytes.size()) return 0;
  for (size_t k = 1; k < length; ++k) {
    const auto b = static_cast<unsigned char>(bytes[i + k]);
    if ((b & 0xC0) != 0x80) return 0;
    c = (c << 6) | (b & 0x3F);
  }
  if (c < minimum || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return 0;
  // The private code points that stand for forbidden characters must come back as raw bytes,
  // or a name holding them would map back to a different name.
  if (c >= kPrivateBase && IsWindowsForbidden(c - kPrivateBase)) return 0;
  return length;
}

void AppendUtf8(uint32_t c, std::string& out) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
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
      AppendUtf8(0x10000 + ((c - 0xD800) << 10) + (wide[i + 1] - 0xDC00), bytes);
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
      AppendUtf8(c, bytes);
    }
  }
  // Raw-byte surrogates that happen to spell valid UTF-8 would list under another name.
  return !rawBytes || PosixNameToWide(bytes) == wide;
}

}  // namespace vexa::posix
