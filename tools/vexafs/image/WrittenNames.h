#pragma once
// The notes that tell the user every name a tree of the written image holds differently
// from the walk: Joliet (when written), ISO 9660 (when there is no Rock Ridge), and Joliet
// paths longer than Joliet's 240 characters. Read back from the trees as written.

#include "tools/vexafs/image/ImageReport.h"
#include "tools/vexafs/image/TreeMatching.h"
#include "tools/vexafs/image/WrittenTrees.h"

namespace vexafs::image {

constexpr size_t kJolietPathLength = 240;

void NoteWrittenNames(const WalkedTree& walked, const WrittenTrees& trees, bool rockRidge, ImageReport& report);

}  // namespace vexafs::image
