#pragma once
// Directory enumeration on the Win32 directory search: one search step per entry, the record
// filled from what the step reports, no further system call unless an option needs one.

#include <memory>
#include "platform/Win32.h"
#include "portable/file/CDirEntry.h"

class CWindowsDirEntry : public CDirEntry {
 public:
  // Starts the search at once: afterwards the enumerator stands on the first accepted entry,
  // or IsValid() is 0.
  CWindowsDirEntry(const wchar16* folder, const wchar16* pattern, uint32_t required,
                   uint32_t excluded, uint32_t options);
  // Lists every entry of the folder open as folderHandle (opened with FILE_LIST_DIRECTORY; the
  // enumerator takes it over and closes it), whose path is folder, through the handle rather
  // than a search of the path: the open that tells which folder it is serves its listing too.
  // Starts at once, as the constructor above with the pattern "*" and no masks.
  CWindowsDirEntry(HANDLE folderHandle, const wchar16* folder, uint32_t options);
  // An enumerator without a search and without entries.
  CWindowsDirEntry();
  ~CWindowsDirEntry() override;

  const CPortableFileInfo& GetInfo() override;
  uint64_t GetListedFileId() override { return m_listedFileId; }
  CPortableFile* CreateEntryFile() override;

 protected:
  void FindNextMatch() override;

 private:
  // One search step into the record; returns nonzero when it found an entry.
  int32_t FetchNext(CBasicString& shortName, int32_t& creationMissing);
  // The next entry of the listing through m_folder's handle, as a search step reports it;
  // false at the end of the folder or when it cannot be read further.
  bool NextListedEntry(WIN32_FIND_DATAW& data);
  void ApplyShortName(const CBasicString& shortName);
  void NormaliseCase(int32_t force);
  // True when the system cannot resolve the entry by this name (not found, invalid name);
  // opens nothing, so no other program's use of the entry changes the answer.
  bool IsInaccessible(const CBasicString& name) const;

  HANDLE m_search;
  HANDLE m_folderHandle = INVALID_HANDLE_VALUE;  // the listed folder's, for a listing through it
  std::unique_ptr<uint64_t[]> m_listed;          // its entries as the last read gave them
  const unsigned char* m_nextListed = nullptr;   // the next of them, null when all are taken
  CPortableFileInfo m_record;
  uint64_t m_listedFileId = 0;  // the current entry's, from a listing through the handle
  CBasicString m_shortName;  // the current entry's short name, its buffer reused by every step
};
