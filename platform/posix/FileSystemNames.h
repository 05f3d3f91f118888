#pragma once
// The Windows name of a POSIX file system, as Windows-on-Unix layers report it.
#include <cstdint>

namespace vexa::posix {

// type is statfs's f_type; clusters the volume's cluster count (it tells FAT from FAT32,
// as the FAT format itself does).
const char16_t* FileSystemNameFor(int64_t type, uint64_t clusters);

// True for the read-only optical formats.
bool IsOpticalFileSystem(int64_t type);

}  // namespace vexa::posix
