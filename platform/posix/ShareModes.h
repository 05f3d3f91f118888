#pragma once
// Windows share modes between every handle of every process that uses the layer, kept as
// open-file-description locks on reserved byte offsets far beyond any real file data. Each
// handle holds a shared lock on one byte per access it has (read, write, delete) and one per
// access it denies to others; an open conflicts when another description holds the byte
// that opposes one of its own.
#include "platform/posix/Win32Types.h"

namespace vexa::posix {

struct ShareRequest {
  bool read = false;       // reading data
  bool shareRead = false;  // read access as share modes count it (reading or executing)
  bool write = false;
  bool remove = false;
  DWORD shareMode = 0;
};

// The access kinds that a desired-access mask asks for.
ShareRequest ShareRequestFor(DWORD desiredAccess, DWORD shareMode);

// Takes the request's locks on fd (a description of its own) and checks them against every
// other description of the file; a descriptor not open for reading takes none. ERROR_SUCCESS, or
// ERROR_SHARING_VIOLATION (the caller then closes fd, which drops the locks taken).
DWORD ClaimShareAccess(int fd, const ShareRequest& request);

}  // namespace vexa::posix
