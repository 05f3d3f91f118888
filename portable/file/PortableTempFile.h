#pragma once
// Temporary files: a fresh name in a folder, deleted from the disk when the object is
// destroyed.

#include <cstdint>
#include "platform/WideChar.h"
#include "portable/file/PFile.h"

// Factory flag: make the unbuffered kind (which creates its file at once) instead of the
// buffered one (whose first write creates it).
enum : uint32_t { PFILE_TEMP_UNBUFFERED = 1 };

// A new temporary file opened for writing, without reporter, owned by the caller; null when
// no name in folder could be used.
PFile* CreatePortableTempFile(const wchar16* folder, uint32_t flags);
