/*
 * Turns each link the disk walk reports into a note rather than a failure, named relative to the
 * image's root: "b" in the root itself, "a/b" in folder "a".
 */
#include "tools/vexafs/image/LostLinks.h"

#include "tools/vexafs/disk/LostLinks.h"
#include "tools/vexafs/output/EscapedText.h"

namespace vexafs::image {

void NoteLostLinks(const std::string& diskFolder, const std::string& path, ImageReport& report) {
  os::ForEachLostLink(diskFolder, [&](const std::string& name, bool loop) {
    const std::string shown = output::Shown(path.empty() ? name : path + "/" + name);
    report.Note(shown + (loop ? ": a link in a loop of links" : ": a link that leads nowhere") +
                "; the host does not see it, left out of the image");
  });
}

}  // namespace vexafs::image
