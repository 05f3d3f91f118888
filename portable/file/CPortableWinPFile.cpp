/*
 * Maps each file operation to one Windows call on a handle that is opened on demand. Reads, writes
 * and seeks pass through EnsureOpen, which relies on Open leaving a matching open handle
 * untouched. Seek and GetPosition share MovePointer, and the position lives in the system handle,
 * so closing the file loses it. A failed system call goes to Fail with the fixed number of its
 * site, while bad arguments return a precondition code without being reported.
 */
#include "portable/file/CPortableWinPFile.h"

#include <cstring>

namespace {
// Fixed numbers of the failure sites, as the reporter receives them.
constexpr int32_t kLineOpenRead = 275;
constexpr int32_t kLineOpenWrite = 297;
constexpr int32_t kLineOpenReadWrite = 319;
constexpr int32_t kLineWriteFile = 368;
constexpr int32_t kLineReadFile = 406;
constexpr int32_t kLineSeek = 454;
constexpr int32_t kLinePosition = 489;
constexpr int32_t kLineCloseHandle = 523;

// One row of CreateFileW arguments, plus the site number reported when that open fails.
struct OpenFlags {
  DWORD access;
  DWORD share;
  DWORD disposition;
  DWORD flags;
  int32_t line;
};

// The CreateFileW arguments of each valid open type; false for any other.
bool FlagsFor(int32_t openType, OpenFlags& out) {
  switch (openType) {
    case PFILE_OPEN_READ:
      out = {GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN | FILE_ATTRIBUTE_NORMAL,
             kLineOpenRead};
      return true;
    case PFILE_OPEN_WRITE:
      // CREATE_ALWAYS empties an existing file, so a write after Close starts again from an empty
      // one. OPEN_ALWAYS below keeps the contents.
      out = {GENERIC_WRITE, 0, CREATE_ALWAYS, FILE_FLAG_SEQUENTIAL_SCAN | FILE_ATTRIBUTE_NORMAL, kLineOpenWrite};
      return true;
    case PFILE_OPEN_READWRITE:
      out = {GENERIC_READ | GENERIC_WRITE, 0, OPEN_ALWAYS, FILE_FLAG_RANDOM_ACCESS | FILE_ATTRIBUTE_NORMAL,
             kLineOpenReadWrite};
      return true;
    default:
      return false;
  }
}
}  // namespace

CPortableWinPFile::CPortableWinPFile(const wchar16* path, int32_t openType, IPortableErrorReporter* reporter)
    : CPortableBaseWinPFile(path, openType, reporter) {}

CPortableWinPFile::~CPortableWinPFile() {
  if (IsOpen()) Close();
}

PFile* CPortableWinPFile::Clone() { return new CPortableWinPFile(m_path, m_openType, nullptr); }

int32_t CPortableWinPFile::Open(int32_t openType) {
  // Keeps the handle and its file pointer; reopening here would send each transfer back to the
  // start of the file.
  if (openType == m_openType && IsOpen()) return GetError();
  // Write handles share nothing, so the old one must go before the same path can be opened with
  // another type.
  if (IsOpen()) Close();
  m_openType = openType;
  m_lastError = 0;
  OpenFlags flags;
  if (!FlagsFor(openType, flags)) {
    m_handle = INVALID_HANDLE_VALUE;
    m_lastError = PFILE_ERROR_OPEN_TYPE;
    return GetError();
  }
  // CREATE_NEW fails when the name exists. The pending flag is cleared only after a successful
  // creation, and a read-only open leaves it set.
  const bool createNew = m_createPending && openType != PFILE_OPEN_READ;
  m_handle = CreateFileW(m_path, flags.access, flags.share, nullptr, createNew ? CREATE_NEW : flags.disposition,
                         flags.flags, nullptr);
  if (m_handle == INVALID_HANDLE_VALUE)
    Fail(kWinPFileModule, flags.line, static_cast<int32_t>(GetLastError()));
  else if (createNew)
    m_createPending = false;
  return GetError();
}

bool CPortableWinPFile::EnsureOpen() {
  // The handle decides, not Open's result, which for an already open file is just GetError().
  Open(m_openType);
  return IsOpen();
}

int32_t CPortableWinPFile::Write(const void* buffer, uint32_t count, uint32_t* written) {
  if (buffer == nullptr || written == nullptr) return PFILE_ERROR_PRECONDITION;
  if (!EnsureOpen()) return GetError();
  m_lastError = 0;
  DWORD done = 0;
  const BOOL ok = WriteFile(m_handle, buffer, count, &done, nullptr);
  *written = done;
  if (!ok) return Fail(kWinPFileModule, kLineWriteFile, static_cast<int32_t>(GetLastError()));
  return 0;
}

int32_t CPortableWinPFile::Read(void* buffer, uint32_t count, uint32_t* read) {
  if (buffer == nullptr || read == nullptr) return PFILE_ERROR_PRECONDITION;
  if (count > 0) std::memset(buffer, 0, count);
  *read = 0;
  if (!EnsureOpen()) return GetError();
  m_lastError = 0;
  DWORD done = 0;
  // At the end of the file ReadFile succeeds with 0 bytes, so the end shows as *read == 0 and not
  // as an error.
  const BOOL ok = ReadFile(m_handle, buffer, count, &done, nullptr);
  *read = done;
  if (!ok) return Fail(kWinPFileModule, kLineReadFile, static_cast<int32_t>(GetLastError()));
  return 0;
}

int32_t CPortableWinPFile::MovePointer(int64_t distance, DWORD method, int32_t line, uint64_t* newPosition) {
  m_lastError = 0;
  // The distance travels as two 32-bit halves: -1 becomes high -1 and low 0xFFFFFFFF.
  LONG high = static_cast<LONG>(static_cast<uint64_t>(distance) >> 32);
  // A new position whose low word is all ones is told apart from failure by the system
  // error, so it is cleared first.
  SetLastError(0);
  const DWORD low = SetFilePointer(m_handle, static_cast<LONG>(static_cast<uint32_t>(distance)), &high, method);
  if (low == INVALID_SET_FILE_POINTER) {
    const DWORD error = GetLastError();
    if (error != 0) return Fail(kWinPFileModule, line, static_cast<int32_t>(error));
  }
  // SetFilePointer has replaced high with the upper half of the new position: high 1 and low 16
  // give 4294967312. The cast through uint32_t prevents sign extension.
  if (newPosition != nullptr) *newPosition = (static_cast<uint64_t>(static_cast<uint32_t>(high)) << 32) + low;
  return 0;
}

int32_t CPortableWinPFile::Seek(int32_t origin, int64_t offset) {
  // Runs before the origin is looked at, so even PFILE_SEEK_NONE opens the file.
  if (!EnsureOpen()) return GetError();
  DWORD method = FILE_BEGIN;
  switch (origin) {
    case PFILE_SEEK_NONE:
      return 0;
    case PFILE_SEEK_BEGIN:
      method = FILE_BEGIN;
      break;
    case PFILE_SEEK_END:
      method = FILE_END;
      break;
    case PFILE_SEEK_CURRENT:
      method = FILE_CURRENT;
      break;
    default:
      return PFILE_ERROR_SEEK_ORIGIN;
  }
  return MovePointer(offset, method, kLineSeek, nullptr);
}

int32_t CPortableWinPFile::GetPosition(uint64_t* position) {
  if (!IsOpen()) {
    const int32_t opened = Open(m_openType);
    if (opened != 0) return opened;
  }
  return MovePointer(0, FILE_CURRENT, kLinePosition, position);
}

int32_t CPortableWinPFile::Close() {
  if (!IsOpen()) return 0;
  if (!CloseHandle(m_handle)) return Fail(kWinPFileModule, kLineCloseHandle, static_cast<int32_t>(GetLastError()));
  // Reached only when CloseHandle succeeded; after a failure m_handle keeps its value.
  m_handle = INVALID_HANDLE_VALUE;
  return 0;
}
