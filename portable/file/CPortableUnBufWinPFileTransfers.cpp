// The transfer paths of the unbuffered file: every system read or write moves whole sectors
// at a sector-aligned offset through the held pool buffer.

#include <cstring>
#include "portable/file/CPortableBufferPool.h"
#include "portable/file/CPortableUnBufWinPFile.h"
#include "portable/file/UnBufReportLines.h"

using namespace unbuf_report;

// Adds n to *written instead of setting it, so the caller must start the count at zero, as
// FlushCache does; after a failure part-way it tells how many bytes were already taken. n is
// passed by value, so a caller may hand in count itself as n and end with count at 0.
void CPortableUnBufWinPFile::AdvanceWritten(uint32_t n, const unsigned char*& source, uint32_t& count,
                                            uint32_t* written) {
  *written += n;
  source += n;
  count -= n;
  m_position += n;
  // Rewriting bytes inside the file, as FlushCache does with a window whose bytes were already
  // counted, leaves the size alone.
  if (m_position > m_logicalSize) m_logicalSize = m_position;
}

void CPortableUnBufWinPFile::AdvanceRead(uint32_t n, unsigned char*& target, uint32_t& count, uint32_t* read) {
  *read += n;
  target += n;
  count -= n;
  m_position += n;
}

// Splits the range into head, middle and tail. With 512-byte sectors, position 700 and count 1500,
// the seek goes to 512; the head yields 324 bytes from offset 188, the middle 1024 and the tail
// the last 152. Unlike the write paths it does not acquire a buffer, so m_buffer must already be
// held.
int32_t CPortableUnBufWinPFile::ReadDirect(void* buffer, uint32_t count, uint32_t* read) {
  if (!CanRead() || buffer == nullptr || read == nullptr || m_buffer == nullptr) return PFILE_ERROR_PRECONDITION;
  unsigned char* target = static_cast<unsigned char*>(buffer);
  const int64_t start = AlignedStart(m_position);
  if (const int32_t e = RawSeek(start)) return Fail(kModule, kReadSeek, e);
  const uint32_t offset = static_cast<uint32_t>(m_position - start);
  if (count > 0 && offset != 0) {
    if (const int32_t e = RawRead(m_buffer, m_sectorSize)) return Fail(kModule, kReadHead, e);
    const uint32_t n = count < m_sectorSize - offset ? count : m_sectorSize - offset;
    std::memcpy(target, m_buffer + offset, n);
    AdvanceRead(n, target, count, read);
  }
  // A count left over here means the head ended on a sector boundary, so position and system
  // cursor agree and the pieces need no further seek.
  while (count >= m_sectorSize) {
    const uint32_t n = PieceSize(count);
    if (const int32_t e = RawRead(m_buffer, n)) return Fail(kModule, kReadMiddle, e);
    std::memcpy(target, m_buffer, n);
    AdvanceRead(n, target, count, read);
  }
  if (count > 0) {
    if (const int32_t e = RawRead(m_buffer, m_sectorSize)) return Fail(kModule, kReadTail, e);
    std::memcpy(target, m_buffer, count);
    AdvanceRead(count, target, count, read);
  }
  return 0;
}

int32_t CPortableUnBufWinPFile::WriteDirect(const void* buffer, uint32_t count, uint32_t* written) {
  if (!CanWrite() || buffer == nullptr || written == nullptr) return PFILE_ERROR_PRECONDITION;
  if (const int32_t opened = ReopenKeepingPosition()) return opened;
  if (!AcquireBuffer()) return PFILE_ERROR_PRECONDITION;
  const unsigned char* source = static_cast<const unsigned char*>(buffer);
  const int64_t start = AlignedStart(m_position);
  if (const int32_t e = RawSeek(start)) return Fail(kModule, kWriteSeek, e);
  const uint32_t offset = static_cast<uint32_t>(m_position - start);
  if (count > 0 && offset != 0) {
    if (const int32_t e = RawRead(m_buffer, m_sectorSize)) return Fail(kModule, kWriteHeadRead, e);
    const uint32_t n = count < m_sectorSize - offset ? count : m_sectorSize - offset;
    std::memcpy(m_buffer + offset, source, n);
    // Reading the head moved the cursor past the sector; without this seek the merged sector would
    // land one sector too far.
    if (const int32_t e = RawSeek(start)) return Fail(kModule, kWriteHeadSeekBack, e);
    if (const int32_t e = RawWrite(start, m_buffer, m_sectorSize)) return Fail(kModule, kWriteHead, e);
    AdvanceWritten(n, source, count, written);
  }
  while (count >= m_sectorSize) {
    const uint32_t n = PieceSize(count);
    std::memcpy(m_buffer, source, n);
    if (const int32_t e = RawWrite(m_position, m_buffer, n)) return Fail(kModule, kWriteMiddle, e);
    AdvanceWritten(n, source, count, written);
  }
  if (count > 0) {
    // Only the first count bytes of this sector are replaced; the read supplies the ones behind
    // them. It also moves the cursor, hence the seek back to m_position before the write.
    if (const int32_t e = RawRead(m_buffer, m_sectorSize)) return Fail(kModule, kWriteTailRead, e);
    std::memcpy(m_buffer, source, count);
    if (const int32_t e = RawSeek(m_position)) return Fail(kModule, kWriteTailSeekBack, e);
    if (const int32_t e = RawWrite(m_position, m_buffer, m_sectorSize)) return Fail(kModule, kWriteTail, e);
    AdvanceWritten(count, source, count, written);
  }
  return 0;
}

// Bytes count as written once they are in the window, so a failed disk write is returned by
// whichever later call flushes them.
int32_t CPortableUnBufWinPFile::WriteCached(const void* buffer, uint32_t count, uint32_t* written) {
  if (!CanWrite() || buffer == nullptr || written == nullptr) return PFILE_ERROR_PRECONDITION;
  if (const int32_t opened = ReopenKeepingPosition()) return opened;
  if (!AcquireBuffer()) return PFILE_ERROR_PRECONDITION;
  // The window can only be appended to when it holds written bytes that end at the
  // position; read-ahead data or a window elsewhere is written out and dropped first.
  if (m_windowFill > 0 && (!m_dirty || m_windowStart + m_windowFill != m_position)) {
    if (const int32_t flushed = FlushCache()) return flushed;
    // FlushCache leaves a clean window as it is, so read-ahead data is dropped here.
    m_windowStart = 0;
    m_windowFill = 0;
  }
  const unsigned char* source = static_cast<const unsigned char*>(buffer);
  while (count > 0) {
    const uint32_t room = m_transferSize - m_windowFill;
    if (room == 0) {
      if (const int32_t flushed = FlushCache()) return flushed;
      m_windowStart = 0;
      m_windowFill = 0;
      continue;
    }
    const uint32_t n = count < room ? count : room;
    // The window starts at its first byte, aligned or not; WriteDirect sorts out the partial
    // sectors when it is flushed.
    if (m_windowFill == 0) m_windowStart = m_position;
    std::memcpy(m_buffer + m_windowFill, source, n);
    m_windowFill += n;
    m_dirty = 1;
    AdvanceWritten(n, source, count, written);
  }
  return 0;
}

int32_t CPortableUnBufWinPFile::ReadCached(void* buffer, uint32_t count, uint32_t* read) {
  if (!CanRead() || buffer == nullptr || read == nullptr || m_buffer == nullptr || !IsOpen())
    return PFILE_ERROR_PRECONDITION;
  unsigned char* target = static_cast<unsigned char*>(buffer);
  while (count > 0) {
    const int64_t windowEnd = m_windowStart + m_windowFill;
    // A hit must end before the window does; a request ending exactly at windowEnd refills
    // instead. Bytes still waiting to be written are served from here too.
    if (count <= m_windowFill && m_position >= m_windowStart && m_position + count < windowEnd) {
      std::memcpy(target, m_buffer + (m_position - m_windowStart), count);
      AdvanceRead(count, target, count, read);
      return 0;
    }
    // The refill below reuses the same buffer, so pending bytes must reach the disk first.
    if (m_dirty && m_windowFill > 0) {
      if (const int32_t flushed = FlushCache()) return flushed;
    }
    m_windowStart = 0;
    m_windowFill = 0;
    while (count > 0 && m_position < m_logicalSize) {
      const int64_t start = AlignedStart(m_position);
      if (const int32_t e = RawSeek(start)) return Fail(kModule, kCachedReadSeek, e);
      // Rounds the end of the data up to a whole sector, so read-ahead stops there. With 512-byte
      // sectors, logical size 2000 and position 600, start is 512 and wanted is 1536; if one
      // transfer can hold that, 1448 bytes are available from the position.
      const int64_t wanted = (m_logicalSize - start + m_sectorSize - 1) / m_sectorSize * m_sectorSize;
      const uint32_t largest = PieceSize(m_transferSize);
      const uint32_t n = wanted < largest ? static_cast<uint32_t>(wanted) : largest;
      if (const int32_t e = RawRead(m_buffer, n)) return Fail(kModule, kCachedRead, e);
      m_windowStart = start;
      m_windowFill = n;
      const int64_t available = start + n - m_position;
      const uint32_t k = available < count ? static_cast<uint32_t>(available) : count;
      std::memcpy(target, m_buffer + (m_position - start), k);
      AdvanceRead(k, target, count, read);
    }
    // The position has reached the logical size: success, with the shortfall visible only in
    // *read.
    if (count > 0) return 0;
  }
  return 0;
}

int32_t CPortableUnBufWinPFile::FlushCache() {
  if (m_openType == PFILE_OPEN_READ || !m_dirty || m_windowFill == 0) return 0;
  void* staging = CPortableBufferPool::Acquire();
  if (staging == nullptr) return PFILE_ERROR_PRECONDITION;
  const int64_t position = m_position;
  const uint32_t fill = m_windowFill;
  // WriteDirect works at m_position, so it is pointed at the window for the call and put back
  // afterwards, whether or not the write succeeded.
  m_position = m_windowStart;
  // WriteDirect stages through m_buffer and would overwrite its own source, hence the copy. The
  // window is cleared as well, since m_buffer no longer holds it afterwards.
  std::memcpy(staging, m_buffer, fill);
  m_dirty = 0;
  m_windowStart = 0;
  m_windowFill = 0;
  uint32_t written = 0;
  const int32_t result = WriteDirect(staging, fill, &written);
  CPortableBufferPool::Release(staging);
  m_position = position;
  return result;
}
