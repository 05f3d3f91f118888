#pragma once
// The notes that tell the user every name a tree of the written image holds differently
// from the walk: Joliet (when written), ISO 9660 (when there is no Rock Ridge), Joliet paths
// longer than Joliet's 240 characters and ISO 9660 paths longer than its 255, files renamed
// in ISO 9660 so that readers can tell them from a folder; and a failure for each entry a
// tree does not hold. Read back from the trees as written.

#include "tools/vexafs/disk/ImageOutput.h"
#include "tools/vexafs/image/ImageReport.h"
#include "tools/vexafs/image/TreeMatching.h"
#include "tools/vexafs/image/WrittenTrees.h"

namespace vexafs::image {

constexpr size_t kJolietPathLength = 240;
constexpr size_t kIsoPathLength = 255;

// The image as written: OUT as the user named it, for the notes, and how files whose ISO 9660
// name readers take for a folder's are renamed (IsoCollisions.h): written over in output,
// unless keep says why the image must stay as written.
struct IsoRenaming {
  std::string shownOutput;
  os::ImageOutput* output = nullptr;
  const char* keep = nullptr;
};

void NoteWrittenNames(const WalkedTree& walked, const WrittenTrees& trees, bool rockRidge, ImageReport& report,
                      IsoRenaming renaming);

}  // namespace vexafs::image
