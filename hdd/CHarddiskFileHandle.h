#pragma once
// The host's handle for reading one file: opened for reading only (other readers allowed),
// read and positioned straight through the system, each system failure kept as a small
// status code. Independent of the entry that opened it.

#include "platform/Win32.h"
#include "contract/VexaHostInterfaces.h"

class CHarddiskFileHandle : public IVexaFileSystemFileHandle {
 public:
  explicit CHarddiskFileHandle(const wchar16* path);
  ~CHarddiskFileHandle();
  CHarddiskFileHandle(const CHarddiskFileHandle&) = delete;
  CHarddiskFileHandle& operator=(const CHarddiskFileHandle&) = delete;

  int64_t Read(void* buffer, uint64_t count) override;
  int64_t Seek(int64_t distance, int32_t origin) override;
  FSStatus GetLastErrorCode() override;

  bool IsOpen() const { return m_file != INVALID_HANDLE_VALUE; }

  VEXA_DESTROY_SLOT(CHarddiskFileHandle)

 private:
  // Sets the last status from the system's last error.
  void TranslateLastError();

  HANDLE m_file;
  FSStatus m_lastStatus;
};
