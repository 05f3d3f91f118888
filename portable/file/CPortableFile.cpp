/*
 * Delays the choice between the buffered and the unbuffered implementation until an operation
 * needs it. Each forwarded operation calls Materialize first, which builds the object from the
 * stored path and mode if there is none. Assignment and SetMode just drop that object, so the next
 * operation works with the new values. Even Close and GetError create it, and creating the
 * unbuffered one opens the file.
 */
#include "portable/file/CPortableFile.h"

#include "portable/PathHelpers.h"
#include "portable/file/CPortableUnBufWinPFile.h"
#include "portable/file/CPortableWinPFile.h"
#include "portable/file/PortableErrorReporter.h"

namespace {
// The open type a mode word asks for; the unbuffered flag plays no part.
int32_t OpenTypeForMode(int32_t mode) {
  // Clearing the flag leaves the access value: 9 becomes 1 and selects reading, while 3 matches no
  // case and gives 0.
  switch (mode & ~PFILE_MODE_UNBUFFERED) {
    case PFILE_MODE_READ:
      return PFILE_OPEN_READ;
    case PFILE_MODE_WRITE:
      return PFILE_OPEN_WRITE;
    case PFILE_MODE_READWRITE:
      return PFILE_OPEN_READWRITE;
    default:
      return 0;
  }
}
}  // namespace

CPortableFile::CPortableFile(const wchar16* path, int32_t mode) : m_path(GetFullPath(path)), m_mode(mode) {}

// The implementation pointer keeps its null default; copying it would make two facades delete the
// same object.
CPortableFile::CPortableFile(const CPortableFile& other) : PFile(), m_path(other.m_path), m_mode(other.m_mode) {}

CPortableFile::~CPortableFile() { DropImplementation(); }

CPortableFile& CPortableFile::operator=(const CPortableFile& other) {
  // Without this test a self-assignment would drop the implementation and with it the open file
  // and its position.
  if (&other == this) return *this;
  m_mode = other.m_mode;
  m_path = other.m_path;
  DropImplementation();
  return *this;
}

void CPortableFile::Materialize() {
  if (m_impl != nullptr) return;
  const int32_t openType = OpenTypeForMode(m_mode);
  IPortableErrorReporter* reporter = GetPortableErrorReporter();
  if (m_mode & PFILE_MODE_UNBUFFERED)
    m_impl = new CPortableUnBufWinPFile(m_path.GetString(), openType, 0, reporter);
  else
    m_impl = new CPortableWinPFile(m_path.GetString(), openType, reporter);
}

void CPortableFile::DropImplementation() {
  delete m_impl;
  // Null is what tells Materialize to build a new implementation; a stale pointer would be used
  // again.
  m_impl = nullptr;
}

PFile* CPortableFile::Clone() {
  Materialize();
  return m_impl->Clone();
}

int32_t CPortableFile::Write(const void* buffer, uint32_t count, uint32_t* written) {
  Materialize();
  return m_impl->Write(buffer, count, written);
}

int32_t CPortableFile::Read(void* buffer, uint32_t count, uint32_t* read) {
  Materialize();
  return m_impl->Read(buffer, count, read);
}

int32_t CPortableFile::GetError() { return GetStatus(); }

int32_t CPortableFile::GetPosition(uint64_t* position) {
  Materialize();
  return m_impl->GetPosition(position);
}

int32_t CPortableFile::Seek(int32_t origin, int64_t offset) {
  Materialize();
  return m_impl->Seek(origin, offset);
}

int32_t CPortableFile::Close() {
  Materialize();
  return m_impl->Close();
}

const wchar16* CPortableFile::GetPath() {
  Materialize();
  return m_impl->GetPath();
}

int32_t CPortableFile::GetSize(uint64_t* size) {
  Materialize();
  return m_impl->GetSize(size);
}

int32_t CPortableFile::Truncate() {
  Materialize();
  return m_impl->Truncate();
}

int32_t CPortableFile::Delete() {
  Materialize();
  return m_impl->Delete();
}

PFileDrive CPortableFile::GetDrive() {
  Materialize();
  return m_impl->GetDrive();
}

int32_t CPortableFile::SetMode(int32_t mode) {
  m_mode = mode;
  DropImplementation();
  return 0;
}

int32_t CPortableFile::GetStatus() {
  Materialize();
  return m_impl->GetError();
}
