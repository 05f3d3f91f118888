/*
 * Keeps the state that folder enumerators share: the more flag and the one entry file, which this
 * base owns. A derived class moves the search in FindNextMatch.
 */
#include "portable/file/CDirEntry.h"

#include "portable/file/CPortableInvalidFile.h"

CDirEntry::CDirEntry(const wchar16* folder, const wchar16* pattern, uint32_t required,
                     uint32_t excluded, uint32_t options)
    : m_required(required),
      m_excluded(excluded),
      m_options(options),
      m_more(1),
      m_entryFile(nullptr),
      m_folder(folder) {
  if (pattern != nullptr) m_pattern.Assign(pattern);
}

// With the more flag at 0, Next returns at once, so the invalid file stays until destruction.
CDirEntry::CDirEntry()
    : m_required(0), m_excluded(0), m_options(0), m_more(0), m_entryFile(new CPortableInvalidFile) {}

CDirEntry::~CDirEntry() { delete m_entryFile; }

int32_t CDirEntry::IsValid() { return m_more; }

CPortableFile* CDirEntry::GetFile() { return CreateEntryFile(); }

CPortableFile* CDirEntry::CreateEntryFile() { return m_entryFile; }

CPortableFile* CDirEntry::GetEntryFile() { return m_entryFile; }

void CDirEntry::Next() {
  if (m_more == 0) return;
  // Freed before the search moves, so the next entry cannot present the previous entry's file.
  delete m_entryFile;
  m_entryFile = nullptr;
  FindNextMatch();
}
