#pragma once
// Files whose ISO 9660 name a reader without Rock Ridge shows as a folder's of the same
// folder: folder "x.y" and file "x_y" are held as "X_Y" and "X_Y.;1", which the image writer
// keeps apart, but readers drop the version and the dot and show two entries "X_Y" (and
// fail to extract one into the other). Each such file gets a name of the same length that
// no entry of its folder is shown with ("X_0.;1"), written over the old one in the image;
// the order of the records is left as it is.

#include <cstdint>
#include <string>
#include <vector>
#include "tools/vexafs/image/WrittenTrees.h"

namespace vexafs::image {

struct IsoRename {
  size_t entry = 0;   // in the ISO 9660 tree
  std::string name;   // the new identifier, version included, as long as the old one
  size_t folder = 0;  // the folder whose name the old one showed
};

// iso: the tree as WrittenTrees reads it, each folder's entries one after another.
std::vector<IsoRename> FindIsoCollisions(const std::vector<WrittenEntry>& iso);

}  // namespace vexafs::image
