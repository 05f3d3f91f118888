#pragma once
// Directory enumeration on the Win32 directory search: one search step per entry, the record
// filled from what the step reports, no further system call unless an option needs one.

#include "platform/Win32.h"
#include "portable/file/CDirEntry.h"

class CWindowsDirEntry : public CDirEntry {
 public:
  // Starts the search at once: afterwards the enumerator stands on the first accepted entry,
  // or IsValid() is 0.
  CWindowsDirEntry(const wchar16* folder, const wchar16* pattern, uint32_t required,
                   uint32_t excluded, uint32_t options);
  // An enumerator without a search and without entries.
  CWindowsDirEntry();
  ~CWindowsDirEntry() override;

  const CPortableFileInfo& GetInfo() override;
  CPortableFile* CreateEntryFile() override;

 protected:
  void FindNextMatch() override;

 private:
  // One search step into the record; returns nonzero when it found an entry.
  int32_t FetchNext(CBasicString& shortName, int32_t& creationMissing);
  void ApplyShortName(const CBasicString& shortName);
  void NormaliseCase(int32_t force);
  // True when the entry cannot be reached by this name (a folder whose listing cannot be
  // opened, a file that cannot be opened for reading).
  bool IsInaccessible(uint32_t attributes, const CBasicString& name) const;

  HANDLE m_search;
  CPortableFileInfo m_record;
  CBasicString m_shortName;  // the current entry's short name, its buffer reused by every step
};
