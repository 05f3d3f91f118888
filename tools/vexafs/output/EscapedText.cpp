#include "tools/vexafs/output/EscapedText.h"

#include "conversions/TextConversion.h"

namespace vexafs::output {

namespace {

void AppendOctal(std::string& out, unsigned char byte) {
  out += '\\';
  out += static_cast<char>('0' + (byte >> 6));
  out += static_cast<char>('0' + ((byte >> 3) & 7));
  out += static_cast<char>('0' + (byte & 7));
}

// The length of the printable UTF-8 sequence at text[i], 0 when there is none.
size_t SequenceLength(std::string_view text, size_t i) {
  uint32_t c = 0;
  const size_t length = vexa::conversions::Utf8Sequence(text, i, c);
  return c >= 0x80 && c <= 0x9F ? 0 : length;  // C1 control characters: escaped byte by byte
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

// Printable ASCII other than the backslash: shown as it is.
bool ShownAsIs(char c) { return c >= 0x20 && c < 0x7F && c != '\\'; }

void AppendEscaped(std::string& out, std::string_view text, bool doubleBackslashes) {
  for (size_t i = 0; i < text.size();) {
    // Most names are plain ASCII: such a run is appended at once.
    size_t plain = i;
    while (plain < text.size() && ShownAsIs(text[plain])) ++plain;
    if (plain > i) {
      out.append(text.data() + i, plain - i);
      i = plain;
      continue;
    }
    const char c = text[i];
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x80) {
      const size_t length = SequenceLength(text, i);
      if (length == 0) {
        AppendOctal(out, byte);
        ++i;
      } else {
        out.append(text.substr(i, length));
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
}

}  // namespace

std::string Shown(std::string_view name) {
  std::string out;
  out.reserve(name.size());
  AppendEscaped(out, name, true);
  return out;
}

void AppendShown(std::string& out, std::string_view name) { AppendEscaped(out, name, true); }

std::string ShownMessage(std::string_view message) {
  std::string out;
  out.reserve(message.size());
  AppendEscaped(out, message, false);
  return out;
}

}  // namespace vexafs::output
