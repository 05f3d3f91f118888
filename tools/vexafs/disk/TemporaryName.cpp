/*
 * Builds the name a file is written under until it takes its final one, and recognises such names
 * later by their mark, process number and ending.
 */
#include <atomic>
#include "tools/vexafs/disk/Destination.h"
#include "tools/vexafs/disk/OsAccess.h"

namespace vexafs::os {

namespace {
constexpr size_t kNameLimit = 255;
constexpr std::string_view kMark = ".vexafs-";
constexpr std::string_view kEnd = ".part";
std::atomic<unsigned long> g_serial{0};

}  // namespace

std::string TemporaryName(const std::string& finalName, unsigned long processId) {
  const std::string suffix = std::string(kMark) + std::to_string(processId) + std::string(kEnd);
  // The 1 is the leading dot. For "a.img" and process 42 this gives ".a.img.vexafs-42.part"; with
  // that 15-byte suffix, final names of up to 239 bytes fit. Longer ones get the serial form
  // instead.
  if (1 + finalName.size() + suffix.size() <= kNameLimit) return "." + finalName + suffix;
  return std::string(kMark) + std::to_string(processId) + "-" + std::to_string(++g_serial) + std::string(kEnd);
}

bool IsTemporaryName(std::string_view name) {
  if (name.size() <= kEnd.size() || name.substr(name.size() - kEnd.size()) != kEnd) return false;
  name.remove_suffix(kEnd.size());
  // The last mark counts, since the final name in front may contain the mark itself.
  const size_t mark = name.rfind(kMark);
  if (mark == std::string_view::npos) return false;
  const std::string_view number = name.substr(mark + kMark.size());
  // The process number, and after a dash the serial of a short name.
  const size_t dash = number.find('-');
  const auto digits = [](std::string_view text) {
    return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
  };
  if (dash == std::string_view::npos) return digits(number);
  // The serial form has no final name in front, so a dash is accepted only when the mark opens the
  // name.
  return mark == 0 && digits(number.substr(0, dash)) && digits(number.substr(dash + 1));
}

Leftovers LeftoversOf(const std::string& folder, const std::string& finalName) {
  Leftovers found{folder, {}};
  std::string error;
  ForEachName(folder, error, [&](std::string_view name) {
    for (const std::string& start : {"." + finalName + std::string(kMark), finalName + std::string(kMark)}) {
      if (name.size() <= start.size() + kEnd.size() || name.compare(0, start.size(), start) != 0 ||
          name.substr(name.size() - kEnd.size()) != kEnd)
        continue;
      const std::string_view number = name.substr(start.size(), name.size() - start.size() - kEnd.size());
      // The size test above leaves at least one character here, so an empty number cannot pass.
      // Serial names do not carry finalName and are not found.
      if (number.find_first_not_of("0123456789") == std::string_view::npos) found.names.emplace_back(name);
    }
  });
  return found;
}

}  // namespace vexafs::os
