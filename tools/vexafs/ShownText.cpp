/*
 * Makes text printable on one line: well-formed UTF-8 is kept, while control characters and stray
 * bytes become C-style escapes. Shown and ShownMessage share Escape and differ only in doubling
 * backslashes, which keeps a literal backslash in a name distinct from an escape.
 */
#include "tools/vexafs/ShownText.h"

#include <cstdint>

namespace vexa::host {

namespace {

// Writes three digits even for small values, so a digit that follows in the text is not taken as
// part of the escape: 0x1B becomes \033.
void AppendOctal(std::string& out, unsigned char byte) {
  out += '\\';
  out += static_cast<char>('0' + (byte >> 6));
  out += static_cast<char>('0' + ((byte >> 3) & 7));
  out += static_cast<char>('0' + (byte & 7));
}

// The length of the well-formed UTF-8 sequence at text[i], 0 when there is none.
size_t SequenceLength(const std::string& text, size_t i) {
  const auto lead = static_cast<unsigned char>(text[i]);
  size_t length;
  uint32_t c;
  uint32_t minimum;
  // C0 and C1 could only begin overlong forms, and leads above F4 would exceed U+10FFFF, so none
  // of them is accepted.
  if (lead >= 0xC2 && lead <= 0xDF) { length = 2; c = lead & 0x1F; minimum = 0x80; }
  else if (lead >= 0xE0 && lead <= 0xEF) { length = 3; c = lead & 0x0F; minimum = 0x800; }
  else if (lead >= 0xF0 && lead <= 0xF4) { length = 4; c = lead & 0x07; minimum = 0x10000; }
  else return 0;
  if (i + length > text.size()) return 0;
  for (size_t k = 1; k < length; ++k) {
    const auto b = static_cast<unsigned char>(text[i + k]);
    if ((b & 0xC0) != 0x80) return 0;
    c = (c << 6) | (b & 0x3F);
  }
  // minimum catches overlong forms: E0 80 AF decodes to 0x2F, below 0x800.
  if (c < minimum || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return 0;
  if (c >= 0x80 && c <= 0x9F) return 0;  // C1 control characters: escaped byte by byte
  return length;
}

const char* NamedEscape(char c) {
  switch (c) {
    case '\a': return "\\a";
    case '\b': return "\\b";
    case '\t': return "\\t";
    case '\n': return "\\n";
    case '\v': return "\\v";
    case '\f': return "\\f";
    case '\r': return "\\r";
    default: return nullptr;
  }
}

std::string Escape(const std::string& text, bool doubleBackslashes) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    const char c = text[i];
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x80) {
      const size_t length = SequenceLength(text, i);
      if (length == 0) {
        // Only this byte is escaped and the next one is tried as a new start, so a valid sequence
        // after a stray byte survives.
        AppendOctal(out, byte);
        ++i;
      } else {
        out.append(text, i, length);
        i += length;
      }
      continue;
    }
    if (c == '\\' && doubleBackslashes) out += "\\\\";
    else if (const char* named = NamedEscape(c)) out += named;
    else if (byte < 0x20 || byte == 0x7F) AppendOctal(out, byte);
    else out += c;
    ++i;
  }
  return out;
}

}  // namespace

std::string Shown(const std::string& name) { return Escape(name, true); }

std::string ShownMessage(const std::string& message) { return Escape(message, false); }

}  // namespace vexa::host
