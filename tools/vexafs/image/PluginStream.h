#pragma once
// A file's content as a libisofs stream read through the plug-in. When the image writer
// reaches the file, the stream finds its entry again (FileFinder) and opens a file handle;
// it destroys the handle when the writer closes the stream, so one file is open at a time
// and no file is held in memory beyond one read buffer. The writer runs on its own thread
// while the thread that walked the tree waits for the image, so the entries are still used
// by one thread at a time.
// The stream always delivers exactly the size the plug-in reported: a file that cannot be
// opened, fails to read or ends early is reported and padded with zeros; one that grew is
// cut at that size.

#include <cstdint>
#include <optional>
#include <string>
#include <sys/types.h>
#include "tools/vexafs/image/FileFinder.h"
#include "tools/vexafs/image/IsoFs.h"
#include "tools/vexafs/image/ImageReport.h"

namespace vexafs::image {

// The file on disk a stream's content comes from, when known: streams of one file (hard
// links, or links to one file) are one content in the image, stored once.
struct DiskFile {
  dev_t device = 0;
  ino_t inode = 0;
};

// A new stream (one reference, which iso_image_add_new_file takes over) for the file at place
// index of a folder known to finder; path is the file's, for messages.
IsoStream* NewPluginStream(FileFinder& finder, uint32_t folder, uint32_t index, const std::string& path,
                           uint64_t size, std::optional<DiskFile> disk, ImageReport& report);

}  // namespace vexafs::image
