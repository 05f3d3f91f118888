/*
 * Looks up handles as shared file objects, whose last release unlinks a delete-on-close path, then
 * closes the descriptor.
 */
#include "platform/posix/FileObject.h"

#include <unistd.h>

namespace vexa::posix {

FileObject::~FileObject() {
  if (deleteOnClose) unlink(path.c_str());
  close(fd);
}

std::shared_ptr<FileObject> FileObjectFor(HANDLE handle) {
  auto file = LookupHandleAs<FileObject>(handle);
  if (file == nullptr) SetLastError(ERROR_INVALID_HANDLE);
  return file;
}

}  // namespace vexa::posix
