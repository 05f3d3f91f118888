#pragma once
// A buffered file that deletes itself from the disk when it is destroyed. Its first writable
// open creates the file exclusively: a name that exists by then (a link included) is refused,
// never opened or truncated, and left alone by the destruction. Its clone is a plain
// CPortableWinPFile, whose destruction leaves the file alone.

#include "portable/file/CPortableWinPFile.h"

class CPortableWinPTmpPFile : public CPortableWinPFile {
 public:
  CPortableWinPTmpPFile(const wchar16* path, int32_t openType, IPortableErrorReporter* reporter)
      : CPortableWinPFile(path, openType, reporter) {
    m_createPending = true;
  }
  ~CPortableWinPTmpPFile() override {
    if (!m_createPending) Delete();
  }
};
