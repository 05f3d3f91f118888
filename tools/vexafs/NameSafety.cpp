/*
 * Tests a name rule by rule and returns the reason of the first rule broken, or null.
 */
#include "tools/vexafs/NameSafety.h"

#include <cstring>
#include "tools/vexafs/SystemNames.h"

namespace vexa::host {

namespace {

bool Holds(const WideText& name, const char* characters) {
  // strchr also matches the terminating NUL, and the cast would fold wide characters onto ASCII
  // (U+012F would become '/'), so both are excluded first.
  for (const wchar16 c : name)
    if (c != 0 && c < 0x80 && std::strchr(characters, static_cast<char>(c)) != nullptr) return true;
  return false;
}

}  // namespace

const char* UnsafeNameReason(const WideText& pluginName) {
  if (pluginName.empty()) return "empty";
  if (pluginName == WideText(1, '.') || pluginName == WideText(2, '.')) return "names a folder itself";
  if (pluginName.find(wchar16(0)) != WideText::npos) return "holds a NUL";
  if (Holds(pluginName, "/\\")) return "holds a separator";
  if (Holds(pluginName, os::kDriveOrStreamMarks)) return "holds a drive or stream mark";
  return nullptr;
}

}  // namespace vexa::host
