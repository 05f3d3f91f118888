#pragma once
// Reading a file's content in large chunks, through the plug-in's file handle or from disk.

#include <cstddef>
#include <cstdint>
#include <string>
#include "tools/vexafs/OsAccess.h"
#include "tools/vexafs/OwnedObjects.h"

namespace vexa::host {

constexpr size_t kChunkSize = size_t(1) << 20;

// The entry's file handle, or null with the status of OpenFile.
OwnedHandle OpenThroughPlugin(IVexaFileSystemEntry* entry, FSStatus& status);

// Fills buffer with up to count bytes, fewer only at the end of the file; -1 on failure with
// the handle's last status, or the system's reason.
int64_t ReadFull(IVexaFileSystemFileHandle* handle, char* buffer, size_t count, FSStatus& status);
int64_t ReadFull(os::InputFile& file, char* buffer, size_t count, std::string& error);

}  // namespace vexa::host
