#pragma once
// Reading a file's content in large chunks, through the plug-in's file handle or from disk.

#include <cstddef>
#include <cstdint>
#include <new>
#include <string>
#include "tools/vexafs/disk/OsAccess.h"
#include "tools/vexafs/host/OwnedObjects.h"

namespace vexafs::host {

constexpr size_t kChunkSize = size_t(1) << 20;

// One chunk of memory that starts on a page: the system copies file data into such a
// buffer at full speed, and much slower into one that starts a few bytes past a page (as a
// large block from malloc does). Not initialised.
class ChunkBuffer {
 public:
  ChunkBuffer() : m_data(static_cast<char*>(::operator new(kChunkSize, kAlignment))) {}
  ~ChunkBuffer() { ::operator delete(m_data, kAlignment); }
  ChunkBuffer(const ChunkBuffer&) = delete;
  ChunkBuffer& operator=(const ChunkBuffer&) = delete;

  char* data() { return m_data; }
  char& operator[](size_t i) { return m_data[i]; }
  static constexpr size_t size() { return kChunkSize; }

 private:
  static constexpr std::align_val_t kAlignment{4096};
  char* m_data;
};

// The entry's file handle, or null with the status of OpenFile.
OwnedHandle OpenThroughPlugin(IVexaFileSystemEntry* entry, FSStatus& status);

// Fills buffer with up to count bytes, fewer only at the end of the file; -1 on failure with
// the handle's last status, or the system's reason.
int64_t ReadFull(IVexaFileSystemFileHandle* handle, char* buffer, size_t count, FSStatus& status);
int64_t ReadFull(os::InputFile& file, char* buffer, size_t count, std::string& error);

}  // namespace vexafs::host
