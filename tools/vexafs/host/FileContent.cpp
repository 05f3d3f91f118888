/*
 * Opens plug-in entries and reads from a plug-in handle or a disk file, repeating short reads
 * until the count is met or a read gives 0.
 */
#include "tools/vexafs/host/FileContent.h"

namespace vexafs::host {

OwnedHandle OpenThroughPlugin(IVexaFileSystemEntry* entry, FSStatus& status) {
  IVexaFileSystemFileHandle* handle = nullptr;
  status = entry->OpenFile(&handle);
  if (status != StatusOk) {
    VexaDestroy(handle);  // a plug-in that fails is expected to deliver none
    return OwnedHandle();
  }
  // Success without a handle becomes a failure, so StatusOk from here means the handle is not
  // null.
  if (handle == nullptr) status = StatusFailed;
  return OwnedHandle(handle);
}

int64_t ReadFull(IVexaFileSystemFileHandle* handle, char* buffer, size_t count, FSStatus& status) {
  size_t done = 0;
  while (done < count) {
    const int64_t n = handle->Read(buffer + done, count - done);
    // A count larger than the space left is refused; added to done, it would pass count and end
    // the loop as a success.
    if (n < 0 || static_cast<uint64_t>(n) > count - done) {
      status = n < 0 ? handle->GetLastErrorCode() : StatusFailed;
      return -1;
    }
    if (n == 0) break;
    done += static_cast<size_t>(n);
  }
  return static_cast<int64_t>(done);
}

int64_t ReadFull(os::InputFile& file, char* buffer, size_t count, std::string& error) {
  size_t done = 0;
  while (done < count) {
    const int64_t n = file.Read(buffer + done, count - done, error);
    if (n < 0) return -1;
    if (n == 0) break;
    done += static_cast<size_t>(n);
  }
  return static_cast<int64_t>(done);
}

}  // namespace vexafs::host
