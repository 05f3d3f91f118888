/*
 * Compares a walk with the disk in stages: violations, failures, folder paths, file paths, then
 * contents. The first stage that fails supplies the text, and differences of later stages stay
 * hidden behind it.
 */
#include "tests/hardening/WalkComparison.h"

#include <algorithm>

namespace vexa::test {
namespace {

// Both lists must be sorted, as std::set_difference requires.
std::string Difference(const std::vector<std::string>& seen, const std::vector<std::string>& expected) {
  std::vector<std::string> missing, extra;
  std::set_difference(expected.begin(), expected.end(), seen.begin(), seen.end(), std::back_inserter(missing));
  std::set_difference(seen.begin(), seen.end(), expected.begin(), expected.end(), std::back_inserter(extra));
  return "missing [" + Joined(missing) + "] unexpected [" + Joined(extra) + "]";
}

}  // namespace

std::string CompareWalkWithDisk(const WalkRecord& walk, const DiskTree& disk) {
  if (!walk.violations.empty()) return "violations: " + Joined(walk.violations);
  if (!walk.failures.empty()) return "failures: " + Joined(walk.failures);
  std::vector<std::string> folders = walk.folders;
  // The walk lists folders in the order it met them, while the comparison and Difference need
  // sorted paths.
  std::sort(folders.begin(), folders.end());
  if (folders != disk.folders) return "folders differ: " + Difference(folders, disk.folders);
  std::vector<std::string> seenFiles, diskFiles;
  for (const auto& file : walk.files) seenFiles.push_back(file.first);
  for (const auto& file : disk.files) diskFiles.push_back(file.first);
  if (seenFiles != diskFiles) return "files differ: " + Difference(seenFiles, diskFiles);
  // The names are equal by now, so at() finds each one and does not throw.
  for (const auto& file : disk.files)
    if (walk.files.at(file.first) != file.second) return "content differs: " + file.first;
  return std::string();
}

std::string Joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += (text.empty() ? "" : "; ") + line;
  return text;
}

}  // namespace vexa::test
