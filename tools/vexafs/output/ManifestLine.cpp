#include "tools/vexafs/output/ManifestLine.h"

namespace vexafs::output {

std::string HexText(const unsigned char* bytes, size_t count) {
  static const char kDigits[] = "0123456789abcdef";
  std::string text;
  for (size_t i = 0; i < count; ++i) {
    // High half first: byte 0x3f becomes "3f".
    text += kDigits[bytes[i] >> 4];
    text += kDigits[bytes[i] & 15];
  }
  return text;
}

std::string ManifestLine(const std::string& hexDigest, const std::string& path) {
  std::string escaped;
  bool needsEscape = false;
  for (const char c : path) {
    if (c == '\\') {
      escaped += "\\\\";
      needsEscape = true;
    } else if (c == '\n') {
      escaped += "\\n";
      needsEscape = true;
    } else if (c == '\r') {
      escaped += "\\r";
      needsEscape = true;
    } else {
      escaped += c;
    }
  }
  // The leading backslash marks the name as escaped: path a\b gives a backslash, the digest, two
  // spaces and a\\b.
  return (needsEscape ? "\\" : "") + hexDigest + "  " + escaped + "\n";
}

}  // namespace vexafs::output
