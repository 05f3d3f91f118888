#pragma once
// A file's content as a libisofs stream read through the plug-in. The stream keeps a clone
// of the file's entry; it opens a file handle when the image writer reaches the file and
// destroys it when the writer closes the stream, so one file is open at a time and no file
// is held in memory beyond one read buffer. The writer runs on its own thread while the
// thread that walked the tree waits for the image, so the entries are still used by one
// thread at a time.
// The stream always delivers exactly the size the plug-in reported: a file that cannot be
// opened, fails to read or ends early is reported and padded with zeros; one that grew is
// cut at that size.

#include <cstdint>
#include <string>
#include "tools/vexafs/OwnedObjects.h"
#include "tools/vexafs/posix/IsoFs.h"
#include "tools/vexafs/posix/ImageReport.h"

namespace vexa::host {

// A new stream (one reference, which iso_image_add_new_file takes over).
IsoStream* NewPluginStream(OwnedEntry entry, const std::string& path, uint64_t size, ImageReport& report);

}  // namespace vexa::host
