#pragma once
// The abstract random-access file of the runtime: read and write at a 64-bit position, seek,
// size, truncate, close, delete, clone and a drive query. Every status is a signed 32-bit
// code: 0, the system's error code of the failing call, or one of the layer's own codes.

#include <cstdint>
#include "platform/WideChar.h"

// The layer's own status codes beside 0 and the system's error codes.
enum : int32_t {
  PFILE_OK = 0,
  PFILE_ERROR_PRECONDITION = -1,  // null pointer, access the open type lacks, no pool buffer
  PFILE_ERROR_SEEK_ORIGIN = 1,    // unknown seek origin
  PFILE_ERROR_OPEN_TYPE = 5,      // open type outside the three valid ones
};

// The access an implementation opens its file with.
enum : int32_t {
  PFILE_OPEN_READ = 1,
  PFILE_OPEN_WRITE = 2,
  PFILE_OPEN_READWRITE = 3,
};

enum : int32_t {
  PFILE_SEEK_NONE = 0,
  PFILE_SEEK_BEGIN = 1,
  PFILE_SEEK_END = 2,
  PFILE_SEEK_CURRENT = 3,
};

enum : int32_t {
  PFILE_DRIVE_LETTER = 0,
  PFILE_DRIVE_UNKNOWN = 3,
};

struct PFileDrive {
  int32_t type;
  wchar16 letter;  // as written in the path, or 0
};

class PFile {
 public:
  virtual ~PFile() {}

  // A new file object of the same class, path and open type, owned by the caller; or null.
  virtual PFile* Clone() = 0;
  virtual int32_t Write(const void* buffer, uint32_t count, uint32_t* written) = 0;
  virtual int32_t Read(void* buffer, uint32_t count, uint32_t* read) = 0;
  virtual int32_t GetError() = 0;
  virtual int32_t GetPosition(uint64_t* position) = 0;
  virtual int32_t Seek(int32_t origin, int64_t offset) = 0;
  virtual int32_t Close() = 0;
  virtual const wchar16* GetPath() = 0;
  virtual int32_t GetSize(uint64_t* size) = 0;
  virtual int32_t Truncate() = 0;
  virtual int32_t Delete() = 0;
  virtual PFileDrive GetDrive();

  // The size, or all ones when it cannot be read.
  uint64_t GetLength();
};
