#pragma once
// The object behind a file handle of the layer.
#include <sys/stat.h>

#include <cstdint>
#include <memory>
#include <string>

#include "platform/posix/HandleTable.h"

namespace vexa::posix {

struct FolderReading;  // a folder's listing read through its handle (FolderInformation.cpp)

class FileObject : public HandleObject {
 public:
  FileObject(int fd, std::string posixPath) : fd(fd), path(std::move(posixPath)) {}
  ~FileObject() override;
  FileObject(const FileObject&) = delete;
  FileObject& operator=(const FileObject&) = delete;

  int fd;
  std::string path;
  std::shared_ptr<const void> pathAnchor;  // what keeps a long path valid (PathAnchors.h)
  bool canRead = false;
  bool canWrite = false;
  bool deleteOnClose = false;
  // The file type bits (S_IFMT) of what was opened, as the open found it: GetFileType.
  mode_t type = S_IFREG;
  // The device of what was opened, as the open found it (0 when it made the file): a folder's
  // listing tells its entries on other devices by it.
  dev_t device = 0;
  // Non-zero for FILE_FLAG_NO_BUFFERING handles: the unit that every transfer's file
  // offset, byte count and buffer address must be a multiple of.
  DWORD sectorSize = 0;
  // Where the next transfer starts, kept by this handle's own transfers and seeks (nothing
  // else moves its description's position). Places reads, and tells a short read at the end
  // of the file from one before it.
  off_t position = 0;
  // A regular file's size when it was opened, else -1. A read that comes back short at or
  // past it has met the end of the file, which need not be confirmed by one more read.
  off_t sizeAtOpen = -1;
  // The unique id of the mount it lies on, as the open found it; 0 when the system gives none.
  uint64_t mount = 0;
  // For a folder: where the listing read through this handle stands, once one has begun.
  std::shared_ptr<FolderReading> reading;
};

// The file object of a handle; sets ERROR_INVALID_HANDLE and returns null when it is none.
std::shared_ptr<FileObject> FileObjectFor(HANDLE handle);

}  // namespace vexa::posix
