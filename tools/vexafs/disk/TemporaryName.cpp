#include <atomic>
#include "tools/vexafs/disk/Destination.h"

namespace vexafs::os {

namespace {
constexpr size_t kNameLimit = 255;
std::atomic<unsigned long> g_serial{0};
}  // namespace

std::string TemporaryName(const std::string& finalName, unsigned long processId) {
  const std::string suffix = ".vexafs-" + std::to_string(processId) + ".part";
  if (finalName.size() + suffix.size() <= kNameLimit) return finalName + suffix;
  return ".vexafs-" + std::to_string(processId) + "-" + std::to_string(++g_serial) + ".part";
}

}  // namespace vexafs::os
