#pragma once
// What a folder holds, read straight from the disk with std::filesystem (never through the
// code under test), in the shape a walk through the plug-in records it.

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace vexa::test {

struct DiskTree {
  std::map<std::string, std::string> files;  // '/'-separated path below the root -> content
  std::vector<std::string> folders;          // sorted, "" for the root
};

DiskTree ReadDiskTree(const std::filesystem::path& root);

}  // namespace vexa::test
