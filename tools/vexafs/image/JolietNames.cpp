/*
 * Works on a UTF-16 copy of the name: refused units become '_' first, then the length is measured,
 * and both findings join in one string that stays empty when neither applies.
 */
#include "tools/vexafs/image/JolietNames.h"

#include "tools/vexafs/host/TextConversion.h"

namespace vexa::host {

namespace {

bool JolietRefuses(wchar16 c) {
  return c < 0x20 || c == '*' || c == '/' || c == ':' || c == ';' || c == '?' || c == '\\';
}

}  // namespace

std::string JolietChange(const std::string& name) {
  WideText wide = Utf16(name);
  std::string change;
  bool replaced = false;
  for (wchar16& c : wide) {
    if (JolietRefuses(c)) {
      c = '_';
      replaced = true;
    }
  }
  if (replaced) change = "Joliet writes it as \"" + Utf8(wide) + "\"";
  // Replacement is one unit for one, so a 70-unit name containing ':' gets both remarks.
  if (wide.size() > kJolietNameLength) {
    if (!change.empty()) change += ", ";
    change += "Joliet shortens it (" + std::to_string(wide.size()) + " characters; Joliet keeps " +
              std::to_string(kJolietNameLength) + ")";
  }
  return change;
}

}  // namespace vexa::host
