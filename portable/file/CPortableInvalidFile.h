#pragma once
// The null file: a facade on the empty path, handed out where there is no current entry.

#include "portable/file/CPortableFile.h"

class CPortableInvalidFile : public CPortableFile {
 public:
  CPortableInvalidFile() : CPortableFile(nullptr, PFILE_MODE_READWRITE) {}
};
