#include "portable/file/PathQueries.h"

#include <memory>
#include "platform/Win32.h"
#include "portable/PathHelpers.h"
#include "portable/file/CPortableFile.h"
#include "portable/file/CWindowsDirEntry.h"

namespace {

// Every listing and facade made for the path queries themselves.
constexpr uint32_t kQueryOptions = DIRENTRY_SHORT_NAME_FALLBACK;
constexpr int32_t kQueryMode = PFILE_MODE_READWRITE;
// What GetLength gives for a size it cannot read.
constexpr uint64_t kUnreadableLength = UINT64_MAX;

bool IsLink(uint32_t attributes) { return (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0; }

std::unique_ptr<CDirEntry> ListFolder(const wchar16* folder, const wchar16* pattern,
                                      uint32_t required, uint32_t excluded, uint32_t options) {
  CPortableFile facade(folder, kQueryMode);
  return std::unique_ptr<CDirEntry>(facade.FindEntries(pattern, required, excluded, options));
}

// The record of the one entry that path names in its parent folder, when there is one.
std::unique_ptr<CDirEntry> FindSelf(const wchar16* path) {
  return std::unique_ptr<CDirEntry>(FindEntriesForPath(path, 0, 0, kQueryOptions));
}

// What one listed entry adds to a size sum: unreadable sizes, folders and links add nothing.
uint64_t CountedSize(CDirEntry& entry) {
  const CPortableFileInfo& info = entry.GetInfo();
  if (IsLink(info.m_attributes) || info.m_size == PORTABLE_FOLDER_SIZE) return 0;
  const uint64_t length = entry.GetFile()->GetLength();
  return length == kUnreadableLength ? 0 : length;
}

}  // namespace

// ---- Queries of the facade ---------------------------------------------------------------

bool CPortableFile::GetAttributes(uint32_t* attributes) const {
  if (attributes == nullptr) return false;
  const DWORD bits = GetFileAttributesW(GetPathName());
  if (bits == INVALID_FILE_ATTRIBUTES) return false;
  *attributes = bits;
  return true;
}

int32_t CPortableFile::SetAttributes(uint32_t attributes) const {
  return SetFileAttributesW(GetPathName(), attributes);
}

bool CPortableFile::IsFolder() const {
  uint32_t attributes = 0;
  return GetAttributes(&attributes) && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

CDirEntry* CPortableFile::FindEntries(const wchar16* pattern, uint32_t required, uint32_t excluded,
                                      uint32_t options) const {
  // The empty path of an invalid file names no folder; listed as it stands it would be the
  // root of the current drive.
  if (m_path.GetCharCount() == 0) return new CWindowsDirEntry();
  return new CWindowsDirEntry(GetPathName(), pattern, required, excluded, options);
}

bool CPortableFile::Exists() const {
  const wchar16* path = GetPathName();
  // A drive root exists without asking the disk.
  if (CountPathComponents(path) == 1 && IsDriveLetter(path) && IsDriveColon(path + 1)) return true;
  return FindSelf(path)->IsValid() != 0;
}

bool CPortableFile::GetInformation(CPortableFileInfo& info) const {
  const std::unique_ptr<CDirEntry> entry = FindSelf(GetPathName());
  if (entry->IsValid() == 0) return false;
  info = entry->GetInfo();
  return true;
}

CPortableTime CPortableFile::GetCreationTime() const {
  CPortableFileInfo info;
  GetInformation(info);
  return info.m_creationTime;
}

CPortableTime CPortableFile::GetLastAccessTime() const {
  CPortableFileInfo info;
  GetInformation(info);
  return info.m_lastAccessTime;
}

CPortableTime CPortableFile::GetLastWriteTime() const {
  CPortableFileInfo info;
  GetInformation(info);
  return info.m_lastWriteTime;
}

// ---- Free functions ----------------------------------------------------------------------

CDirEntry* FindEntriesForPath(const wchar16* path, uint32_t required, uint32_t excluded,
                              uint32_t options) {
  // An empty path names no entry; listed as it stands it would report the working folder.
  const int32_t count = path != nullptr ? CountPathComponents(path) : 0;
  if (count == 0) return new CWindowsDirEntry();
  CBasicString folder = GetParentPath(path, 1);
  if (folder.GetCharCount() == 0) GetWorkingDirectory(folder);
  const CBasicString pattern = GetPathComponent(path, count - 1);
  return ListFolder(folder.GetString(), pattern.GetString(), required, excluded, options).release();
}

CDirEntry* FindFilesForPath(const wchar16* path, uint32_t options) {
  return FindEntriesForPath(path, 0, FILE_ATTRIBUTE_DIRECTORY, options);
}

CDirEntry* FindFoldersForPath(const wchar16* path, uint32_t options) {
  return FindEntriesForPath(path, FILE_ATTRIBUTE_DIRECTORY, 0, options);
}

uint64_t GetTotalSize(const wchar16* folder, const wchar16* pattern, uint32_t required,
                      uint32_t excluded, uint32_t options) {
  uint64_t sum = 0;
  for (auto entry = ListFolder(folder, pattern, required, excluded, options); entry->IsValid() != 0;
       entry->Next())
    sum += CountedSize(*entry);
  for (auto entry = ListFolder(folder, W16("*"), 0, 0, kQueryOptions); entry->IsValid() != 0;
       entry->Next()) {
    uint32_t attributes = 0;
    CPortableFile* file = entry->GetFile();
    if (!file->GetAttributes(&attributes) || IsLink(attributes)) continue;
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
      sum += GetTotalSize(file->GetPath(), pattern, required, excluded, options);
  }
  return sum;
}

bool RemoveRecursive(const wchar16* path) {
  CPortableFile facade(path, kQueryMode);
  uint32_t attributes = 0;
  const bool folder = facade.GetAttributes(&attributes) && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
  if (!folder) return facade.Delete() == 0;
  bool ok = true;
  // A folder link goes by itself: its target is outside the tree being removed.
  if (!IsLink(attributes)) {
    for (auto entry = ListFolder(facade.GetPathName(), W16("*"), 0, 0, kQueryOptions);
         entry->IsValid() != 0; entry->Next())
      if (!RemoveRecursive(entry->GetFile()->GetPath())) ok = false;
  }
  if (_wrmdir(facade.GetPathName()) == 0) return ok;
  // Some systems remove a folder link only the way they remove a file.
  return IsLink(attributes) && facade.Delete() == 0 && ok;
}
