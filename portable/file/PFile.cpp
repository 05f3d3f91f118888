/*
 * Base-class answers: an unknown drive, and a length taken from the virtual GetSize.
 */
#include "portable/file/PFile.h"

PFileDrive PFile::GetDrive() { return PFileDrive{PFILE_DRIVE_UNKNOWN, 0}; }

uint64_t PFile::GetLength() {
  uint64_t size = 0;
  if (GetSize(&size) != PFILE_OK) return UINT64_MAX;
  return size;
}
