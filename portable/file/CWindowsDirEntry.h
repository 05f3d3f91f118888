#pragma once
// Directory enumeration on the Win32 directory search: one search step per entry, the record
// filled from what the step reports, no further system call unless an option needs one.

#include <memory>
#include "platform/Win32.h"
#include "portable/file/CDirEntry.h"
#include "portable/file/FolderReader.h"

class CWindowsDirEntry : public CDirEntry {
 public:
  // Starts the search at once: afterwards the enumerator stands on the first accepted entry,
  // or IsValid() is 0.
  CWindowsDirEntry(const wchar16* folder, const wchar16* pattern, uint32_t required,
                   uint32_t excluded, uint32_t options);
  // Lists every entry of the folder open as folderHandle (opened with FILE_LIST_DIRECTORY; the
  // enumerator takes it over and closes it), whose path is folder, through the handle rather
  // than a search of the path: the open that tells which folder it is serves its listing too.
  // Where the file system refuses that (folderHandle INVALID_HANDLE_VALUE: it would not open
  // the folder to be listed; or it refuses the listing class), the folder is listed by its
  // directory search, with the same entries in the same order (FolderReader.h).
  // Starts at once, as the constructor above with the pattern "*" and no masks. refusals (may
  // be null) are the volume's, shared by its listings.
  CWindowsDirEntry(HANDLE folderHandle, const wchar16* folder, uint32_t options, ListingRefusals* refusals = nullptr);
  // An enumerator without a search and without entries.
  CWindowsDirEntry();
  ~CWindowsDirEntry() override;

  const CPortableFileInfo& GetInfo() override;
  uint64_t GetListedFileId() override { return m_listedFileId; }
  uint32_t GetFailure() override { return m_failure; }
  CPortableFile* CreateEntryFile() override;

 protected:
  void FindNextMatch() override;

 private:
  // One search step into the record; returns nonzero when it found an entry.
  int32_t FetchNext(CBasicString& shortName, int32_t& creationMissing);
  void ApplyShortName(const CBasicString& shortName);
  void NormaliseCase(int32_t force);
  // True when the system cannot resolve the entry by this name (not found, invalid name);
  // opens nothing, so no other program's use of the entry changes the answer.
  bool IsInaccessible(const CBasicString& name) const;

  HANDLE m_search;
  std::unique_ptr<FolderReader> m_reader;  // for a listing of every entry of the folder
  uint32_t m_failure = ERROR_SUCCESS;      // what stopped the listing before its end
  CPortableFileInfo m_record;
  uint64_t m_listedFileId = 0;  // the current entry's, from a listing through the handle
  CBasicString m_shortName;  // the current entry's short name, its buffer reused by every step
};
