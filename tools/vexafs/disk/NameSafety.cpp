#include "tools/vexafs/disk/NameSafety.h"

#include <cstring>
#include "tools/vexafs/disk/SystemNames.h"

namespace vexa::host {

namespace {

bool Holds(std::basic_string_view<wchar16> name, const char* characters) {
  for (const wchar16 c : name)
    if (c != 0 && c < 0x80 && std::strchr(characters, static_cast<char>(c)) != nullptr) return true;
  return false;
}

}  // namespace

const char* UnsafeNameReason(std::basic_string_view<wchar16> pluginName) {
  if (pluginName.empty()) return "empty";
  const bool dots = pluginName.size() <= 2 && pluginName.find_first_not_of(wchar16('.')) == pluginName.npos;
  if (dots) return "names a folder itself";
  if (pluginName.find(wchar16(0)) != pluginName.npos) return "holds a NUL";
  if (Holds(pluginName, "/\\")) return "holds a separator";
  if (Holds(pluginName, os::kDriveOrStreamMarks)) return "holds a drive or stream mark";
  return nullptr;
}

}  // namespace vexa::host
