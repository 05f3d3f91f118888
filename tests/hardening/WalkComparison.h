#pragma once
// Whether a walk through the plug-in shows exactly what the disk holds, and met no failure.

#include <string>
#include "tests/hardening/DiskTree.h"
#include "tests/hardening/HostWalk.h"

namespace vexa::test {

// Empty when the walk met no failure or violation and saw the same files (with the same
// contents) and folders as the disk holds; else what differs.
std::string CompareWalkWithDisk(const WalkRecord& walk, const DiskTree& disk);

std::string Joined(const std::vector<std::string>& lines);

}  // namespace vexa::test
