#pragma once
// An unbuffered file that deletes itself from the disk when it is destroyed; pending data is
// written and the file trimmed by the close inside the deletion. Its construction creates the
// file exclusively: a name that exists (a link included) is refused, never opened, and then
// left alone by the destruction. Its clone is a plain CPortableUnBufWinPFile, whose
// destruction leaves the file alone.

#include "portable/file/CPortableUnBufWinPFile.h"

class CTmpUnBufWinPFile : public CPortableUnBufWinPFile {
 public:
  CTmpUnBufWinPFile(const wchar16* path, int32_t openType, uint32_t flags, IPortableErrorReporter* reporter)
      : CPortableUnBufWinPFile(path, openType, flags, reporter, true) {}
  ~CTmpUnBufWinPFile() override {
    if (!m_createPending) Delete();
  }
};
