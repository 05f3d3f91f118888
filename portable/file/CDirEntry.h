#pragma once
// An enumerator of the entries of one folder that match one name pattern: it never reports
// "." and "..", keeps only entries whose attributes pass two masks, and presents the current
// entry as a record and, on request, as a file object that it owns.

#include <cstdint>
#include "portable/CBasicString.h"
#include "portable/file/CPortableFileInfo.h"

class CPortableFile;

// Options of a listing.
constexpr uint32_t DIRENTRY_SHORT_NAME_FALLBACK = 2;  // unusable long name -> short name
constexpr uint32_t DIRENTRY_FIX_UPPERCASE = 4;        // 'DOCS' -> 'Docs' when no creation time
constexpr uint32_t DIRENTRY_FIX_UPPERCASE_ALL = 8;    // with 4: for every entry (Latin code pages)

class CDirEntry {
 public:
  // Stands on an entry until the first search step says otherwise; no entry file yet.
  CDirEntry(const wchar16* folder, const wchar16* pattern, uint32_t required, uint32_t excluded,
            uint32_t options);
  // An enumerator without entries whose entry file is an invalid file.
  CDirEntry();
  CDirEntry(const CDirEntry&) = delete;
  CDirEntry& operator=(const CDirEntry&) = delete;

  // Nonzero while the enumerator stands on an accepted entry.
  virtual int32_t IsValid();
  // The current entry's file object, made on first request; owned by the enumerator and
  // valid until the next Next() or the enumerator's destruction.
  virtual CPortableFile* GetFile();
  // The current entry's record; overwritten by the next search step.
  virtual const CPortableFileInfo& GetInfo() = 0;
  // The file identifier the listing reported with the current entry (the one the system's
  // file index query gives for it), or 0 where the listing reports none.
  virtual uint64_t GetListedFileId() { return 0; }
  // Once the listing has no current entry: 0 when the folder was read to its end (or the
  // pattern matched nothing), else the system's error that stopped it before the end (the
  // folder could not be opened or read further, for want of resources among others).
  virtual uint32_t GetFailure() { return 0; }
  virtual CPortableFile* CreateEntryFile();
  // The entry file made so far for the current entry, or null.
  virtual CPortableFile* GetEntryFile();
  // Moves to the next accepted entry; does nothing once the listing is exhausted.
  virtual void Next();
  virtual ~CDirEntry();

 protected:
  // Advances the search to the next accepted entry, clearing the more flag at the end.
  virtual void FindNextMatch() = 0;

  CBasicString m_pattern;
  uint32_t m_required;
  uint32_t m_excluded;
  uint32_t m_options;
  int32_t m_more;
  CPortableFile* m_entryFile;
  CBasicString m_folder;
};
