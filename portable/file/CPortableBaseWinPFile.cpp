/*
 * Implements the path, error and handle work that the Windows file classes share, while derived
 * classes supply opening and closing. A failing system call goes through Fail, which stores the
 * code, reports it and returns it, so that the return value and GetError agree. GetSize can work
 * on a closed file by opening it for the measurement, whereas Truncate needs one that is already
 * open.
 */
#include "portable/file/CPortableBaseWinPFile.h"

#include "portable/CBasicString.h"
#include "portable/PathHelpers.h"

namespace {
// Fixed numbers of the failure sites, as the reporter receives them.
constexpr int32_t kLineTruncateClosed = 67;
constexpr int32_t kLineSetEndOfFile = 80;
constexpr int32_t kLineGetFileSize = 135;
constexpr int32_t kLineDeleteFile = 163;

constexpr int32_t kWorkingDirectoryChars = 1040;

// 'X:\' as component 0 of path: its letter, else 0.
wchar16 DriveRootLetter(const wchar16* path) {
  const CBasicString root = GetPathComponent(path, 0);
  const wchar16* text = root.GetString();
  if (root.GetCharCount() == 3 && IsDriveLetter(text) && IsDriveColon(text + 1) && text[2] == W16('\\'))
    return text[0];
  return 0;
}
}  // namespace

CPortableBaseWinPFile::CPortableBaseWinPFile(const wchar16* path, int32_t openType,
                                             IPortableErrorReporter* reporter)
    : m_openType(openType), m_path(new wchar16[static_cast<size_t>(WStrLen(path)) + 1]),
      m_reporter(reporter) {
  m_path[0] = 0;
  WStrNCopy(m_path, path, -1);
}

CPortableBaseWinPFile::~CPortableBaseWinPFile() { delete[] m_path; }

int32_t CPortableBaseWinPFile::Fail(const wchar16* module, int32_t line, int32_t code) {
  m_lastError = code;
  Report(module, line, code, m_path);
  return code;
}

void CPortableBaseWinPFile::Report(const wchar16* module, int32_t line, int32_t code, const wchar16* text) {
  if (m_reporter != nullptr) m_reporter->ReportError(module, line, code, text);
}

int32_t CPortableBaseWinPFile::GetSize(uint64_t* size) {
  if (size == nullptr) return 0;
  const bool openedHere = !IsOpen();
  if (openedHere) {
    const int32_t storedType = m_openType;
    const int32_t opened = Open(PFILE_OPEN_READ);
    // Open stores the type it is given, so the object's own type is put back, before the check so
    // that a failed open restores it too.
    m_openType = storedType;
    if (opened != 0) return opened;
  }
  // A low half of 0xFFFFFFFF can be part of a valid size, so the last error decides; it is cleared
  // first to keep an older code from counting. High 1 and low 0 give 4294967296 bytes.
  SetLastError(0);
  DWORD high = 0;
  const DWORD low = GetFileSize(m_handle, &high);
  const DWORD error = GetLastError();
  int32_t result = 0;
  if (error != 0)
    result = Fail(kWinPFileModule, kLineGetFileSize, static_cast<int32_t>(error));
  else
    *size = (static_cast<uint64_t>(high) << 32) + low;
  if (openedHere) Close();
  return result;
}

int32_t CPortableBaseWinPFile::Truncate() {
  if (!IsOpen()) {
    Report(kWinPFileModule, kLineTruncateClosed, m_lastError, m_path);
    return m_lastError;
  }
  m_lastError = 0;
  if (!SetEndOfFile(m_handle))
    return Fail(kWinPFileModule, kLineSetEndOfFile, static_cast<int32_t>(GetLastError()));
  return 0;
}

int32_t CPortableBaseWinPFile::Delete() {
  // The handle must go first: one opened without delete sharing would make DeleteFileW fail.
  Close();
  if (!DeleteFileW(m_path)) return Fail(kWinPFileModule, kLineDeleteFile, static_cast<int32_t>(GetLastError()));
  return 0;
}

PFileDrive CPortableBaseWinPFile::GetDrive() {
  wchar16 letter = DriveRootLetter(m_path);
  // A path without a drive root takes the drive of the process's working directory.
  if (letter == 0) {
    wchar16 workingDirectory[kWorkingDirectoryChars] = {};
    if (!GetWorkingDirectory(kWorkingDirectoryChars - 1, workingDirectory)) return PFileDrive{PFILE_DRIVE_UNKNOWN, 0};
    letter = DriveRootLetter(workingDirectory);
  }
  if (letter == 0) return PFileDrive{PFILE_DRIVE_UNKNOWN, 0};
  return PFileDrive{PFILE_DRIVE_LETTER, letter};
}
