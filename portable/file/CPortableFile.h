#pragma once
// The file object the rest of the system holds: an absolute path and a mode word. It creates
// its buffered or unbuffered implementation on first use and forwards every file operation
// to it; holding one costs no disk access. It also answers questions about its path
// (attributes, folder test, existence, information, listings) without opening the file.

#include <cstdint>
#include "portable/CBasicString.h"
#include "portable/file/PFile.h"

class CDirEntry;
class CPortableFileInfo;
class CPortableTime;

// Mode word: the value without PFILE_MODE_UNBUFFERED selects the access (exactly 1, 2 or 4;
// anything else maps to an open type no implementation accepts), the flag the implementation.
enum : int32_t {
  PFILE_MODE_READ = 1,
  PFILE_MODE_WRITE = 2,
  PFILE_MODE_READWRITE = 4,
  PFILE_MODE_UNBUFFERED = 8,
};

class CPortableFile : public PFile {
 public:
  // Holds the absolute form of path (null or empty: the empty path); the mode is not tested.
  CPortableFile(const wchar16* path, int32_t mode);
  // Same path and mode, no implementation yet.
  CPortableFile(const CPortableFile& other);
  ~CPortableFile() override;

  // Copies the mode and the source's path and drops this facade's implementation;
  // self-assignment changes nothing.
  CPortableFile& operator=(const CPortableFile& other);

  PFile* Clone() override;  // a new implementation object, not a facade
  int32_t Write(const void* buffer, uint32_t count, uint32_t* written) override;
  int32_t Read(void* buffer, uint32_t count, uint32_t* read) override;
  int32_t GetError() override;  // = GetStatus()
  int32_t GetPosition(uint64_t* position) override;
  int32_t Seek(int32_t origin, int64_t offset) override;
  int32_t Close() override;
  const wchar16* GetPath() override;  // the implementation's copy of the path
  int32_t GetSize(uint64_t* size) override;
  int32_t Truncate() override;
  int32_t Delete() override;
  PFileDrive GetDrive() override;

  // Stores a new mode and drops the implementation (closing its file); returns 0.
  virtual int32_t SetMode(int32_t mode);
  // The implementation's last error (created first when missing), -1 without one.
  virtual int32_t GetStatus();

  int32_t GetMode() const { return m_mode; }
  CBasicString GetPathString() const { return m_path; }

  // ---- Queries on the path; none creates the implementation ----
  const wchar16* GetPathName() const { return m_path.GetString(); }
  // False (output unchanged) when the attributes cannot be read.
  bool GetAttributes(uint32_t* attributes) const;
  // Nonzero on success.
  int32_t SetAttributes(uint32_t attributes) const;
  bool IsFolder() const;
  // A new listing of this folder, standing on its first accepted entry; the caller owns it.
  CDirEntry* FindEntries(const wchar16* pattern, uint32_t required, uint32_t excluded,
                         uint32_t options) const;
  bool Exists() const;
  // Fills info from a one-entry search of the parent folder; false leaves it unchanged.
  bool GetInformation(CPortableFileInfo& info) const;
  // The time 0 when the information cannot be read.
  CPortableTime GetCreationTime() const;
  CPortableTime GetLastAccessTime() const;
  CPortableTime GetLastWriteTime() const;

 private:
  // Creates the implementation for the current mode when there is none.
  void Materialize();
  void DropImplementation();

  CBasicString m_path;
  int32_t m_mode;
  PFile* m_impl = nullptr;
};
