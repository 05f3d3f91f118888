#include "tools/vexafs/NameSafety.h"

#include "tools/vexafs/SystemNames.h"

namespace vexa::host {

const char* UnsafeNameReason(const std::string& name) {
  if (name.empty()) return "empty";
  if (name == "." || name == "..") return "names a folder itself";
  if (name.find('\0') != std::string::npos) return "holds a NUL";
  if (name.find_first_of("/\\") != std::string::npos) return "holds a separator";
  if (name.find_first_of(os::kDriveOrStreamMarks) != std::string::npos) return "holds a drive or stream mark";
  return nullptr;
}

}  // namespace vexa::host
