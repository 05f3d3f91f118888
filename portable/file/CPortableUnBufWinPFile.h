#pragma once
// A file opened without system caching. Such a handle moves only whole sectors at
// sector-aligned offsets from aligned memory, so the object keeps its own position and
// logical size, stages every transfer through a pool buffer, read-modify-writes the partial
// sectors at both ends, and trims the file back to the logical size when it is closed.
// With PFILE_UNBUF_CACHED the same buffer also serves as a read-ahead / write-behind window.

#include "portable/file/CPortableBaseWinPFile.h"

enum : uint32_t { PFILE_UNBUF_CACHED = 1 };

class CPortableUnBufWinPFile : public CPortableBaseWinPFile {
 public:
  // Opens the file at once; the logical size is the file's length at the first open that
  // succeeds (this one, or a later one when this one fails).
  CPortableUnBufWinPFile(const wchar16* path, int32_t openType, uint32_t flags, IPortableErrorReporter* reporter);
  ~CPortableUnBufWinPFile() override;

  // Closes (and trims) this file, then a plain unbuffered file on the same path at this
  // object's position.
  PFile* Clone() override;
  int32_t Write(const void* buffer, uint32_t count, uint32_t* written) override;
  // Cut at the logical size; the rest of the requested range is zero.
  int32_t Read(void* buffer, uint32_t count, uint32_t* read) override;
  int32_t GetPosition(uint64_t* position) override;
  // Moves the object's own position; no system call.
  int32_t Seek(int32_t origin, int64_t offset) override;
  // Writes pending data, releases the buffer and closes. Trims only the sector padding this
  // handle's own writes left past the logical size (or what Truncate cut off), never what
  // was on disk when the handle was opened.
  int32_t Close() override;
  // The size on disk, which exceeds the logical size by the sector padding while a written
  // file is open. Keeps the position when the file has to be opened for the measurement.
  int32_t GetSize(uint64_t* size) override;
  // The position becomes the logical size; the file is closed and trimmed to it.
  int32_t Truncate() override;
  int32_t Open(int32_t openType) override;

  virtual int32_t Commit();
  virtual int32_t ReadCached(void* buffer, uint32_t count, uint32_t* read);
  virtual int32_t ReadDirect(void* buffer, uint32_t count, uint32_t* read);
  virtual int32_t WriteCached(const void* buffer, uint32_t count, uint32_t* written);
  virtual int32_t WriteDirect(const void* buffer, uint32_t count, uint32_t* written);
  virtual int32_t FlushCache();

 protected:
  // createNew: the opening at construction creates the file exclusively (temporary files).
  CPortableUnBufWinPFile(const wchar16* path, int32_t openType, uint32_t flags, IPortableErrorReporter* reporter,
                         bool createNew);

 private:
  bool CanRead() const { return m_openType == PFILE_OPEN_READ || m_openType == PFILE_OPEN_READWRITE; }
  bool CanWrite() const { return m_openType == PFILE_OPEN_WRITE || m_openType == PFILE_OPEN_READWRITE; }
  int64_t AlignedStart(int64_t position) const { return position / m_sectorSize * m_sectorSize; }
  // The largest whole-sector piece of count that one transfer may move.
  uint32_t PieceSize(uint32_t count) const;
  // Reopens a closed handle, keeping the position.
  int32_t ReopenKeepingPosition();
  bool AcquireBuffer();
  // Each returns 0, or the code the failed system call left (-1 when it left none).
  int32_t RawSeek(int64_t offset);
  int32_t RawRead(void* buffer, uint32_t count);
  // at: the offset the cursor stands at (set by the raw seek before), for the padding record.
  int32_t RawWrite(int64_t at, const void* buffer, uint32_t count);
  // After a successful open: the length on disk, kept for the trimming and, at the first
  // such open, taken as the logical size.
  void MeasureOpenedFile();
  // Moves the position, a written count and the caller's pointer on by n; raises the
  // logical size to the position when it has passed it.
  void AdvanceWritten(uint32_t n, const unsigned char*& source, uint32_t& count, uint32_t* written);
  void AdvanceRead(uint32_t n, unsigned char*& target, uint32_t& count, uint32_t* read);

  unsigned char* m_buffer = nullptr;
  int32_t m_dirty = 0;
  int64_t m_windowStart = 0;
  uint32_t m_windowFill = 0;
  int64_t m_logicalSize = 0;
  uint32_t m_sectorSize = 0;
  uint32_t m_transferSize = 0;
  uint32_t m_pageSize = 0;
  int64_t m_position = 0;
  int32_t m_cached;
  // Whether the logical size has been taken from the disk yet (an open has succeeded).
  bool m_sizeKnown = false;
  // The file's length on disk when the handle was opened for writing, and the furthest end
  // that this handle's sector writes reached: the close cuts only between the two.
  int64_t m_openedSize = 0;
  int64_t m_writtenEnd = 0;
  // Set by Truncate: the close cuts the file to the logical size whatever was there.
  bool m_cutToLogicalSize = false;
};
