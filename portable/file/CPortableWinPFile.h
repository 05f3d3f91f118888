#pragma once
// A file on the Windows file API with the system's own caching: one system call per
// operation, the system file pointer as the position. Opened lazily by the first read,
// write, seek or position query.

#include "portable/file/CPortableBaseWinPFile.h"

class CPortableWinPFile : public CPortableBaseWinPFile {
 public:
  CPortableWinPFile(const wchar16* path, int32_t openType, IPortableErrorReporter* reporter);
  ~CPortableWinPFile() override;

  // A plain CPortableWinPFile on the same path and open type, unopened, without reporter.
  PFile* Clone() override;
  int32_t Write(const void* buffer, uint32_t count, uint32_t* written) override;
  // Zeroes the whole requested range first.
  int32_t Read(void* buffer, uint32_t count, uint32_t* read) override;
  int32_t GetPosition(uint64_t* position) override;
  int32_t Seek(int32_t origin, int64_t offset) override;
  int32_t Close() override;
  int32_t Open(int32_t openType) override;

 private:
  // Opens with the stored open type; true when the handle is open afterwards.
  bool EnsureOpen();
  // SetFilePointer with the 64-bit distance; failure is reported at line.
  int32_t MovePointer(int64_t distance, DWORD method, int32_t line, uint64_t* newPosition);
};
