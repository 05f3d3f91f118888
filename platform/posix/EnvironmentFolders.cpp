#include "platform/posix/EnvironmentFolders.h"

#include <cstdlib>
#include "platform/posix/PosixPath.h"
#include "platform/posix/WorkingDirectory.h"

namespace vexa::posix {
namespace {

// A value is text, not one name: the characters that name mapping moves to U+F000 + c
// (\ : * ? " < > |) are meant as themselves.
std::u16string TextFromBytes(const std::string& bytes) {
  std::u16string text = PosixNameToWide(bytes);
  for (char16_t& c : text) {
    const char16_t plain = static_cast<char16_t>(c - 0xF000);
    if (c >= 0xF000 && plain < 0x80 && std::u16string_view(u"\\:*?\"<>|").find(plain) != std::u16string_view::npos)
      c = plain;
  }
  return text;
}

}  // namespace

bool EnvironmentFolder(const char* name, std::u16string& folder) {
  const char* value = std::getenv(name);
  if (value == nullptr || *value == '\0') return false;
  folder = value[0] == '/' ? PosixPathToWin32(value) : TextFromBytes(value);
  return true;
}

}  // namespace vexa::posix
