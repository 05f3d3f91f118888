#pragma once
// Walks an entry tree the way a host does (information, children, then each file read to the
// end and again after seeking) and writes down what it saw. A documented failure status is
// noted and the operation retried once on the same object, so that a walk under a single
// injected fault shows both the status and that the object goes on working. Anything outside
// the documented statuses is a violation.

#include <functional>
#include <map>
#include <string>
#include <vector>
#include "contract/VexaHostInterfaces.h"

namespace vexa::test {

struct WalkRecord {
  // What the host saw, in walk order, one line per event (names, kinds, sizes, times,
  // content digests); two walks of an unchanged tree give equal lists.
  std::vector<std::string> events;
  // File contents by '/'-separated path below the root ("" is the root); folders map to
  // nothing and are listed in `folders`.
  std::map<std::string, std::string> files;
  std::vector<std::string> folders;
  // Documented failures met, as "<operation> <path> <status>" (each followed by a retry).
  std::vector<std::string> failures;
  // Results the operations may never give.
  std::vector<std::string> violations;
};

struct WalkOptions {
  // Called before each entry's information is read (a test moves the tick counter past the
  // refresh interval there, so that every entry reads the disk again).
  std::function<void()> beforeInformation;
  size_t readChunk = 4096;
};

WalkRecord WalkTree(IVexaFileSystemEntry* root, const WalkOptions& options = WalkOptions());

}  // namespace vexa::test
