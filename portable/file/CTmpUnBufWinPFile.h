#pragma once
// An unbuffered file that deletes itself from the disk when it is destroyed; pending data is
// written and the file trimmed by the close inside the deletion. Its clone is a plain
// CPortableUnBufWinPFile, whose destruction leaves the file alone.

#include "portable/file/CPortableUnBufWinPFile.h"

class CTmpUnBufWinPFile : public CPortableUnBufWinPFile {
 public:
  using CPortableUnBufWinPFile::CPortableUnBufWinPFile;
  ~CTmpUnBufWinPFile() override { Delete(); }
};
