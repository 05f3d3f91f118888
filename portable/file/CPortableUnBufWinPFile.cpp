/*
 * Reads and writes a file past the system cache, in whole sectors staged through a buffer borrowed
 * from the shared pool. The constructor learns the sector and page sizes and opens the path; Read
 * and Write check their arguments and hand on to a cached or a direct variant. Position and
 * logical size live in fields, apart from the length on disk, which sector padding can make
 * larger. Close flushes, gives the buffer back and cuts that padding; later operations reopen the
 * file when they need it. Opening and closing set the position to 0, so callers that must keep it
 * save it first.
 */
#include "portable/file/CPortableUnBufWinPFile.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include "portable/PathHelpers.h"
#include "portable/file/CPortableBufferPool.h"
#include "portable/file/CPortableWinPFile.h"
#include "portable/file/UnBufReportLines.h"

using namespace unbuf_report;

namespace {
constexpr uint32_t kDefaultSectorSize = 512;

// One pool buffer (128 KiB) in whole pages. A page larger than a buffer would make a
// page-sized transfer overrun it, so the transfer is then one buffer.
uint32_t TransferSizeFor(uint32_t pageSize) {
  const uint32_t limit = CPortableBufferPool::kBufferBytes;
  // Pages of 4 KiB fill the buffer exactly, 131072 bytes; pages of 12 KiB would give ten of them,
  // 122880 bytes.
  return pageSize > limit ? limit : limit / pageSize * pageSize;
}
}  // namespace

CPortableUnBufWinPFile::CPortableUnBufWinPFile(const wchar16* path, int32_t openType, uint32_t flags,
                                               IPortableErrorReporter* reporter)
    : CPortableUnBufWinPFile(path, openType, flags, reporter, false) {}

CPortableUnBufWinPFile::CPortableUnBufWinPFile(const wchar16* path, int32_t openType, uint32_t flags,
                                               IPortableErrorReporter* reporter, bool createNew)
    : CPortableBaseWinPFile(path, openType, reporter), m_cached(static_cast<int32_t>(flags & PFILE_UNBUF_CACHED)) {
  // Has to be set before the Open below, which reads it to choose between creating and opening.
  m_createPending = createNew;
  DWORD sectorsPerCluster = 0, bytesPerSector = 0, freeClusters = 0, totalClusters = 0;
  const CBasicString root = GetPathComponent(m_path, 0);
  if (GetDiskFreeSpaceW(root.GetString(), &sectorsPerCluster, &bytesPerSector, &freeClusters, &totalClusters)) {
    // A sector that no pool buffer holds cannot be staged; such an answer is not used.
    m_sectorSize = (bytesPerSector == 0 || bytesPerSector > CPortableBufferPool::kBufferBytes) ? kDefaultSectorSize
                                                                                              : bytesPerSector;
  } else {
    // The code reaches the reporter, but the Open below resets the stored last error, so GetError
    // tells of the opening and not of this query.
    Fail(kModule, kSectorSize, static_cast<int32_t>(GetLastError()));
    m_sectorSize = kDefaultSectorSize;
  }
  SYSTEM_INFO info;
  GetSystemInfo(&info);
  m_pageSize = info.dwPageSize;
  m_transferSize = TransferSizeFor(m_pageSize);
  Open(openType);
}

CPortableUnBufWinPFile::~CPortableUnBufWinPFile() {
  // Closing cannot be left to the base destructor, which frees just the path: the flush and the
  // trimming need this class's members.
  if (IsOpen()) Close();
}

int32_t CPortableUnBufWinPFile::Open(int32_t openType) {
  // Asking again for the type already in force keeps the position and any buffered data.
  if (openType == m_openType && IsOpen()) return GetError();
  // Comes before m_openType changes, because Close decides by the old type whether the file may be
  // trimmed.
  if (IsOpen()) Close();
  m_openType = openType;
  m_position = 0;
  m_lastError = 0;
  m_windowFill = 0;
  m_dirty = 0;
  m_windowStart = 0;
  if (openType == PFILE_OPEN_READ) {
    // Without system buffering, offsets, lengths and buffer addresses must fit the sector size,
    // which is why transfers use page-aligned pool buffers.
    m_handle = CreateFileW(m_path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                           FILE_FLAG_NO_BUFFERING | FILE_FLAG_SEQUENTIAL_SCAN | FILE_ATTRIBUTE_NORMAL, nullptr);
    if (m_handle == INVALID_HANDLE_VALUE) Fail(kModule, kOpenRead, static_cast<int32_t>(GetLastError()));
  } else if (openType == PFILE_OPEN_WRITE || openType == PFILE_OPEN_READWRITE) {
    m_handle = CreateFileW(m_path, GENERIC_READ | GENERIC_WRITE, 0, nullptr, m_createPending ? CREATE_NEW : OPEN_ALWAYS,
                           FILE_FLAG_NO_BUFFERING | FILE_FLAG_RANDOM_ACCESS | FILE_ATTRIBUTE_NORMAL, nullptr);
    if (m_handle == INVALID_HANDLE_VALUE)
      Fail(kModule, kOpenWrite, static_cast<int32_t>(GetLastError()));
    else
      m_createPending = false;
  } else {
    m_handle = INVALID_HANDLE_VALUE;
    m_lastError = PFILE_ERROR_OPEN_TYPE;
  }
  if (IsOpen()) MeasureOpenedFile();
  return GetError();
}

void CPortableUnBufWinPFile::MeasureOpenedFile() {
  m_writtenEnd = 0;
  SetLastError(0);
  DWORD high = 0;
  const DWORD low = GetFileSize(m_handle, &high);
  const bool measured = GetLastError() == 0;
  const int64_t size = static_cast<int64_t>((static_cast<uint64_t>(high) << 32) + low);
  // Without a length nothing that was on disk may be cut.
  if (CanWrite()) m_openedSize = measured ? size : INT64_MAX;
  // Taken from disk just once: on a later opening the disk length may include sector padding,
  // while the tracked size does not.
  if (measured && !m_sizeKnown) {
    m_logicalSize = size;
    m_sizeKnown = true;
  }
}

int32_t CPortableUnBufWinPFile::ReopenKeepingPosition() {
  if (IsOpen()) return 0;
  const int64_t position = m_position;
  const int32_t opened = Open(m_openType);
  if (opened != 0) return opened;
  m_position = position;
  return 0;
}

bool CPortableUnBufWinPFile::AcquireBuffer() {
  if (m_buffer != nullptr) return true;
  m_buffer = static_cast<unsigned char*>(CPortableBufferPool::Acquire());
  if (m_buffer == nullptr) {
    // The pool has run out; the caller gets an error instead of waiting for a buffer.
    m_lastError = PFILE_ERROR_PRECONDITION;
    return false;
  }
  // The buffer may hold bytes of another file, so the window starts out empty and clean of pending
  // writes.
  m_dirty = 0;
  m_windowStart = 0;
  m_windowFill = 0;
  return true;
}

uint32_t CPortableUnBufWinPFile::PieceSize(uint32_t count) const {
  // Caps the piece at one transfer and rounds down to whole sectors: with 512-byte sectors, 1300
  // gives 1024 and 300 gives 0, so a caller has to treat a remainder shorter than a sector
  // separately.
  const uint32_t limited = count < m_transferSize ? count : m_transferSize;
  return limited / m_sectorSize * m_sectorSize;
}

int32_t CPortableUnBufWinPFile::RawSeek(int64_t offset) {
  // The offset travels in two halves: 0x100000200 goes out as high 1 and low 0x200. As a low half
  // of 0xFFFFFFFF can be a valid position, the cleared last error tells failure from success.
  LONG high = static_cast<LONG>(static_cast<uint64_t>(offset) >> 32);
  SetLastError(0);
  const DWORD low = SetFilePointer(m_handle, static_cast<LONG>(static_cast<uint32_t>(offset)), &high, FILE_BEGIN);
  const DWORD error = GetLastError();
  if (error != 0) return Fail(kModule, kRawSeek, static_cast<int32_t>(error));
  const int64_t reached = static_cast<int64_t>((static_cast<uint64_t>(static_cast<uint32_t>(high)) << 32) + low);
  return reached == offset ? 0 : PFILE_ERROR_PRECONDITION;
}

int32_t CPortableUnBufWinPFile::RawRead(void* buffer, uint32_t count) {
  if (buffer == nullptr) {
    Report(kModule, kRawReadNullBuffer, kNullBufferCode, kNullBufferText);
    return kNullBufferCode;
  }
  SetLastError(0);
  DWORD done = 0;
  const BOOL ok = ReadFile(m_handle, buffer, count, &done, nullptr);
  const DWORD error = GetLastError();
  if (!ok || error != 0) {
    // A failure without a system code still gets a nonzero result, so that it cannot pass for
    // success.
    const int32_t code = error != 0 ? static_cast<int32_t>(error) : PFILE_ERROR_PRECONDITION;
    return Fail(kModule, kRawRead, code);
  }
  // Past the end of the file on disk the staging bytes read as zero, so that a gap left by
  // a write beyond the end holds zeros and no stale buffer content reaches the disk.
  if (done < count) std::memset(static_cast<unsigned char*>(buffer) + done, 0, count - done);
  return 0;
}

int32_t CPortableUnBufWinPFile::RawWrite(int64_t at, const void* buffer, uint32_t count) {
  DWORD done = 0;
  // A short write that the system calls a success leaves no code of its own behind.
  SetLastError(0);
  const BOOL ok = WriteFile(m_handle, buffer, count, &done, nullptr);
  // The bytes go to the handle's current place, so the caller must have moved it to at, which
  // serves here for the bookkeeping alone. The mark also advances after a partial write, since
  // Close needs it to find the padding.
  if (at + static_cast<int64_t>(done) > m_writtenEnd) m_writtenEnd = at + static_cast<int64_t>(done);
  if (ok && done == count) return 0;
  const DWORD error = GetLastError();
  return error != 0 ? static_cast<int32_t>(error) : PFILE_ERROR_PRECONDITION;
}

int32_t CPortableUnBufWinPFile::Write(const void* buffer, uint32_t count, uint32_t* written) {
  if (!CanWrite() || buffer == nullptr || written == nullptr) return PFILE_ERROR_PRECONDITION;
  *written = 0;
  if (count == 0) return 0;
  return m_cached ? WriteCached(buffer, count, written) : WriteDirect(buffer, count, written);
}

int32_t CPortableUnBufWinPFile::Read(void* buffer, uint32_t count, uint32_t* read) {
  if (!CanRead() || buffer == nullptr || read == nullptr) return PFILE_ERROR_PRECONDITION;
  // Pending writes go out first, so that the read cannot miss bytes still waiting in the buffer.
  if (m_dirty) {
    const int32_t flushed = FlushCache();
    if (flushed != 0) return flushed;
  }
  // Clears the whole requested length, so the part of the caller's buffer past the end of the file
  // holds zeros.
  if (count > 0) std::memset(buffer, 0, count);
  *read = 0;
  // Until an open has succeeded the logical size is unknown, not 0: open (or fail) first.
  if (!m_sizeKnown) {
    const int32_t opened = Open(m_openType);
    if (opened != 0) return opened;
  }
  // Limits the read to the logical size and so hides sector padding: at position 900 of 1000, a
  // request for 200 becomes 100. Comparing with the remaining length avoids a sum that could
  // overflow.
  if (m_position >= m_logicalSize)
    count = 0;
  else if (static_cast<int64_t>(count) >= m_logicalSize - m_position)
    count = static_cast<uint32_t>(m_logicalSize - m_position);
  if (count == 0) return 0;
  // After a Close the size is still known but the handle is gone, so a read with bytes to deliver
  // opens the file again.
  if (!IsOpen()) {
    const int32_t opened = Open(m_openType);
    if (opened != 0) return opened;
  }
  if (!AcquireBuffer()) return PFILE_ERROR_PRECONDITION;
  return m_cached ? ReadCached(buffer, count, read) : ReadDirect(buffer, count, read);
}

int32_t CPortableUnBufWinPFile::GetPosition(uint64_t* position) {
  if (position == nullptr) return PFILE_ERROR_PRECONDITION;
  *position = static_cast<uint64_t>(m_position);
  return 0;
}

int32_t CPortableUnBufWinPFile::Seek(int32_t origin, int64_t offset) {
  if (!IsOpen()) {
    const int32_t opened = Open(m_openType);
    if (opened != 0) return opened;
  }
  if (CanWrite()) {
    // Saved around the flush and put back even when it fails, because a seek from the current
    // position counts from it.
    const int64_t position = m_position;
    const int32_t flushed = FlushCache();
    m_position = position;
    if (flushed != 0) return flushed;
  }
  int64_t base = 0;
  switch (origin) {
    // Leaves the position alone, though the file has been opened and pending writes flushed by
    // now.
    case PFILE_SEEK_NONE:
      return 0;
    case PFILE_SEEK_BEGIN:
      base = 0;
      break;
    case PFILE_SEEK_END:
      // Counts from the logical end and not the padded one: with 1000 bytes stored in 1024, an
      // offset of -100 leads to 900.
      base = m_logicalSize;
      break;
    case PFILE_SEEK_CURRENT:
      base = m_position;
      break;
    default:
      return PFILE_ERROR_SEEK_ORIGIN;
  }
  // The sector arithmetic of the transfers needs a position of at least 0; a target before
  // the start (or beyond the 64-bit range) is refused as the system refuses it.
  int64_t target = 0;
  if (__builtin_add_overflow(base, offset, &target) || target < 0) {
    m_lastError = ERROR_NEGATIVE_SEEK;
    return m_lastError;
  }
  // Just the field changes; the system's file pointer is not moved here.
  m_position = target;
  return 0;
}

int32_t CPortableUnBufWinPFile::GetSize(uint64_t* size) {
  // For a closed file the base opens and closes it, and both reset the position.
  const int64_t position = m_position;
  const int32_t result = CPortableBaseWinPFile::GetSize(size);
  m_position = position;
  return result;
}

int32_t CPortableUnBufWinPFile::Truncate() {
  if (m_openType == PFILE_OPEN_READ) return PFILE_ERROR_PRECONDITION;
  // Trimming happens when an open file is closed, so a closed one is opened first.
  const int32_t opened = ReopenKeepingPosition();
  if (opened != 0) return opened;
  // The new end is the current position. Commit closes the file, which makes the cut but also
  // zeroes the position, so it is put back; the file stays closed until the next operation that
  // needs it.
  const int64_t position = m_position;
  m_logicalSize = position;
  m_cutToLogicalSize = true;
  const int32_t result = Commit();
  m_position = position;
  return result;
}

int32_t CPortableUnBufWinPFile::Commit() { return Close(); }

int32_t CPortableUnBufWinPFile::Close() {
  if (!IsOpen()) return 0;
  // The flush needs both the buffer and the handle, so it comes before either is given up.
  int32_t result = FlushCache();
  m_position = 0;
  if (m_buffer != nullptr) {
    CPortableBufferPool::Release(m_buffer);
    m_buffer = nullptr;
  }
  if (!CloseHandle(m_handle)) Fail(kModule, kCloseHandle, static_cast<int32_t>(GetLastError()));
  // The trimming below depends on the handle being closed: a writable one shares nothing, so the
  // path could not be opened a second time.
  m_handle = INVALID_HANDLE_VALUE;
  // The transfers grow the file in whole sectors; that padding is cut back, and only that
  // (or, after Truncate, everything past the new end).
  const int64_t end = m_cutToLogicalSize ? m_logicalSize : std::max(m_logicalSize, m_openedSize);
  // A file opened at 1000 bytes and grown to 1300 may have sectors written up to 1536; that
  // exceeds 1300, so it is cut there. One opened at 5000 and written up to 1024 keeps its 5000
  // bytes.
  const bool cut = m_cutToLogicalSize || m_writtenEnd > end;
  // A truncation request holds for one Close; left set, it would cut again at the next.
  m_cutToLogicalSize = false;
  if (m_openType != PFILE_OPEN_READ && result == 0 && cut) {
    // A buffered file can end at any byte, while this class's own handle moves in whole sectors.
    // The null reporter keeps trimming errors out of the reports.
    CPortableWinPFile trimmer(m_path, PFILE_OPEN_READWRITE, nullptr);
    if (trimmer.GetError() == 0) {
      trimmer.Seek(PFILE_SEEK_BEGIN, end);
      const int32_t trimmed = trimmer.Truncate();
      if (trimmed != 0) result = trimmed;
    }
  }
  return result;
}

PFile* CPortableUnBufWinPFile::Clone() {
  // Writes pending data and releases the handle; while a writable one is open, the clone's
  // constructor could not open the same path.
  Commit();
  // The clone is uncached and has no reporter, whatever this object uses.
  CPortableUnBufWinPFile* clone = new CPortableUnBufWinPFile(m_path, m_openType, 0, nullptr);
  clone->m_position = m_position;
  return clone;
}
