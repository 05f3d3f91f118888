#pragma once
// The object behind a file handle of the layer.
#include <sys/stat.h>

#include <string>

#include "platform/posix/HandleTable.h"

namespace vexa::posix {

class FileObject : public HandleObject {
 public:
  FileObject(int fd, std::string posixPath) : fd(fd), path(std::move(posixPath)) {}
  ~FileObject() override;
  FileObject(const FileObject&) = delete;
  FileObject& operator=(const FileObject&) = delete;

  int fd;
  std::string path;
  bool canRead = false;
  bool canWrite = false;
  bool deleteOnClose = false;
  // The file type bits (S_IFMT) of what was opened, as the open found it: GetFileType.
  mode_t type = S_IFREG;
  // Non-zero for FILE_FLAG_NO_BUFFERING handles: the unit that every transfer's file
  // offset, byte count and buffer address must be a multiple of.
  DWORD sectorSize = 0;
};

// The file object of a handle; sets ERROR_INVALID_HANDLE and returns null when it is none.
std::shared_ptr<FileObject> FileObjectFor(HANDLE handle);

}  // namespace vexa::posix
