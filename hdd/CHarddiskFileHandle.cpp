/*
 * Opens a file, reads from it and moves its position, turning system failures into a status the
 * host can ask for afterwards. A failed constructor leaves the handle invalid, which the creator
 * has to test through IsOpen before use. Read and Seek reset the status first, so it describes the
 * latest of these calls only.
 */
#include "hdd/CHarddiskFileHandle.h"

CHarddiskFileHandle::CHarddiskFileHandle(const wchar16* path) : m_lastStatus(StatusOk) {
  m_file = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                       FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
  if (m_file == INVALID_HANDLE_VALUE) {
    TranslateLastError();
    return;
  }
  // Only a file on disk holds bytes to read: a named pipe, a socket or a device would block
  // the host or never end.
  if (GetFileType(m_file) != FILE_TYPE_DISK) {
    CloseHandle(m_file);
    m_file = INVALID_HANDLE_VALUE;
    m_lastStatus = StatusFailed;
  }
}

CHarddiskFileHandle::~CHarddiskFileHandle() {
  if (m_file != INVALID_HANDLE_VALUE) CloseHandle(m_file);
}

void CHarddiskFileHandle::TranslateLastError() {
  switch (GetLastError()) {
    case ERROR_SUCCESS:
      m_lastStatus = StatusOk;
      break;
    case ERROR_INVALID_HANDLE:
      m_lastStatus = StatusInvalidHandle;
      break;
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
      m_lastStatus = StatusSharingViolation;
      break;
    case ERROR_HANDLE_EOF:
      m_lastStatus = StatusEndOfFile;
      break;
    default:
      m_lastStatus = StatusFailed;
      break;
  }
}

int64_t CHarddiskFileHandle::Read(void* buffer, uint64_t count) {
  m_lastStatus = StatusOk;
  DWORD bytesRead = 0;
  // At the end of a file ReadFile succeeds with no bytes, so the caller gets 0 with StatusOk, not
  // -1.
  if (!ReadFile(m_file, buffer, static_cast<DWORD>(count), &bytesRead, nullptr)) {
    TranslateLastError();
    return -1;
  }
  return static_cast<int64_t>(bytesRead);
}

int64_t CHarddiskFileHandle::Seek(int64_t distance, int32_t origin) {
  m_lastStatus = StatusOk;
  DWORD method = FILE_BEGIN;
  if (origin == 1) method = FILE_CURRENT;
  if (origin == 2) method = FILE_END;
  LONG high = static_cast<LONG>(static_cast<uint64_t>(distance) >> 32);
  // 0xFFFFFFFF is both the failure value and a valid low half of a position, so only a last error
  // cleared beforehand tells the two apart.
  SetLastError(ERROR_SUCCESS);
  const DWORD low = SetFilePointer(m_file, static_cast<LONG>(static_cast<uint32_t>(distance)),
                                   &high, method);
  if (low == INVALID_SET_FILE_POINTER && GetLastError() != ERROR_SUCCESS) {
    TranslateLastError();
    return -1;
  }
  // The halves are joined unsigned so that neither is sign-extended: high 1 and low 16 give
  // 4294967312.
  return static_cast<int64_t>((static_cast<uint64_t>(static_cast<uint32_t>(high)) << 32) | low);
}

FSStatus CHarddiskFileHandle::GetLastErrorCode() { return m_lastStatus; }
