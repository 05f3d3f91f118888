// The sector unit of unbuffered transfers on the volume that holds a path.
#include "platform/posix/PosixPath.h"

#include <fcntl.h>
#include <sys/stat.h>

namespace vexa::posix {

// The file system's direct-I/O offset alignment where it reports one; 512, the classic disk
// sector, where it does not (or reports less).
DWORD SectorSizeFor(const std::string& posixPath) {
  constexpr DWORD kClassicSector = 512;
  struct statx info {};
  if (statx(AT_FDCWD, posixPath.c_str(), 0, STATX_DIOALIGN, &info) != 0) return kClassicSector;
  if ((info.stx_mask & STATX_DIOALIGN) == 0 || info.stx_dio_offset_align < kClassicSector)
    return kClassicSector;
  return info.stx_dio_offset_align;
}

}  // namespace vexa::posix
