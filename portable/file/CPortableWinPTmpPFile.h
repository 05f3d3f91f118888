#pragma once
// A buffered file that deletes itself from the disk when it is destroyed. Its clone is a
// plain CPortableWinPFile, whose destruction leaves the file alone.

#include "portable/file/CPortableWinPFile.h"

class CPortableWinPTmpPFile : public CPortableWinPFile {
 public:
  using CPortableWinPFile::CPortableWinPFile;
  ~CPortableWinPTmpPFile() override { Delete(); }
};
