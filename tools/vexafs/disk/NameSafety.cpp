#include "tools/vexafs/disk/NameSafety.h"

#include <cstdint>
#include <string>
#include "tools/vexafs/disk/SystemNames.h"

namespace vexafs::os {

namespace {

// A set of ASCII characters, looked up in one step: a name is checked once per character
// for every entry a walk meets.
class AsciiSet {
 public:
  explicit AsciiSet(const char* characters) {
    for (const char* c = characters; *c != 0; ++c)
      if (static_cast<unsigned char>(*c) < 0x80) m_bits[*c >> 6] |= uint64_t{1} << (*c & 63);
  }
  bool Holds(wchar16 c) const { return c < 0x80 && (m_bits[c >> 6] >> (c & 63) & 1) != 0; }

 private:
  uint64_t m_bits[2] = {0, 0};
};

}  // namespace

const char* UnsafeNameReason(std::basic_string_view<wchar16> pluginName) {
  if (pluginName.empty()) return "empty";
  const bool dots = pluginName.size() <= 2 && pluginName.find_first_not_of(wchar16('.')) == pluginName.npos;
  if (dots) return "names a folder itself";
  static const AsciiSet separators("/\\");
  static const AsciiSet marks(os::kDriveOrStreamMarks);
  // Most names hold none of them: one test per character tells.
  static const AsciiSet flagged((std::string("/\\") + os::kDriveOrStreamMarks).c_str());
  bool nul = false, separator = false, mark = false;
  for (const wchar16 c : pluginName) {
    if (c != 0 && !flagged.Holds(c)) continue;
    nul = nul || c == 0;
    separator = separator || separators.Holds(c);
    mark = mark || marks.Holds(c);
  }
  if (nul) return "holds a NUL";
  if (separator) return "holds a separator";
  if (mark) return "holds a drive or stream mark";
  return nullptr;
}

}  // namespace vexafs::os
