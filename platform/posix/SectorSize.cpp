// The sector unit of unbuffered transfers on the volume that holds a path.
#include "platform/posix/PosixPath.h"

#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <cstdio>

namespace vexa::posix {
namespace {

bool ReadNumber(const char* path, unsigned& value) {
  FILE* file = std::fopen(path, "r");
  if (file == nullptr) return false;
  const bool ok = std::fscanf(file, "%u", &value) == 1;
  std::fclose(file);
  return ok;
}

}  // namespace

// The logical block size of the block device behind the path (a volume property, the same
// for a folder and every file in it); 512, the classic sector, for volumes without one.
DWORD SectorSizeFor(const std::string& posixPath) {
  constexpr DWORD kClassicSector = 512;
  struct stat info;
  if (stat(posixPath.c_str(), &info) != 0) return kClassicSector;
  const unsigned major = ::major(info.st_dev), minor = ::minor(info.st_dev);
  char path[96];
  unsigned size = 0;
  // A whole disk has queue/ itself; a partition finds it in its parent disk.
  for (const char* form : {"/sys/dev/block/%u:%u/queue/logical_block_size",
                           "/sys/dev/block/%u:%u/../queue/logical_block_size"}) {
    std::snprintf(path, sizeof path, form, major, minor);
    if (ReadNumber(path, size) && size >= kClassicSector && (size & (size - 1)) == 0) return size;
  }
  return kClassicSector;
}

}  // namespace vexa::posix
