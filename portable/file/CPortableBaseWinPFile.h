#pragma once
// The common base of the Windows file implementations, buffered and unbuffered: the path,
// the open type, the handle, the last error and the reporter, and the operations that do not
// depend on buffering (size, truncation, deletion, drive, error and path).

#include <cstdint>
#include "platform/Win32.h"
#include "portable/file/PFile.h"
#include "portable/file/PortableErrorReporter.h"

class CPortableBaseWinPFile : public PFile {
 public:
  // Copies path (null counts as empty); the disk is not touched.
  CPortableBaseWinPFile(const wchar16* path, int32_t openType, IPortableErrorReporter* reporter);
  ~CPortableBaseWinPFile() override;
  CPortableBaseWinPFile(const CPortableBaseWinPFile&) = delete;
  CPortableBaseWinPFile& operator=(const CPortableBaseWinPFile&) = delete;

  int32_t GetError() override { return m_lastError; }
  const wchar16* GetPath() override { return m_path; }
  // A closed file is opened for reading just for the measurement; null size returns 0.
  int32_t GetSize(uint64_t* size) override;
  int32_t Truncate() override;
  int32_t Delete() override;
  PFileDrive GetDrive() override;

  // Opens (or reopens) the handle with an open type.
  virtual int32_t Open(int32_t openType) = 0;

 protected:
  bool IsOpen() const { return m_handle != INVALID_HANDLE_VALUE; }
  // Stores code as the last error, reports it with the path, returns it.
  int32_t Fail(const wchar16* module, int32_t line, int32_t code);
  // Reports without storing.
  void Report(const wchar16* module, int32_t line, int32_t code, const wchar16* text);

  int32_t m_openType;
  int32_t m_lastError = 0;
  // Set for a temporary file until its first writable open has created the file: that open
  // refuses a name that exists (a link there is never followed), and until it succeeds the
  // name is not this object's, so its destruction deletes nothing.
  bool m_createPending = false;
  HANDLE m_handle = INVALID_HANDLE_VALUE;
  wchar16* m_path;
  IPortableErrorReporter* m_reporter;
};

// The module name the buffered implementations and the shared base report with.
constexpr const wchar16* kWinPFileModule = W16("CPortableWinPFile");
