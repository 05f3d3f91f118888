#include "portable/file/CWindowsDirEntry.h"

#include <cstring>
#include "portable/PathHelpers.h"
#include "portable/SystemQueries.h"
#include "portable/file/CPortableInvalidFile.h"

namespace {

// The code page and the system language do not change while the process runs: asked once.
bool NonLatinCodePage() {
  static const bool nonLatin = IsNonLatinCodePage();
  return nonLatin;
}

bool IsDotEntry(const CBasicString& name) {
  return WStrNCmp(name.GetString(), W16("."), -1) == 0 ||
         WStrNCmp(name.GetString(), W16(".."), -1) == 0;
}

// Names that no file of a folder can answer to in an ordinary (not verbatim) path: they name
// a device wherever they stand, with or without an extension.
bool IsDeviceName(const wchar16* name) {
  static const char* const kDevices[] = {"CON", "PRN", "AUX", "NUL"};
  size_t stem = 0;
  while (name[stem] != 0 && name[stem] != '.') ++stem;
  const auto same = [&](const char* device, size_t length) {
    for (size_t i = 0; i < length; ++i)
      if ((name[i] >= 'a' && name[i] <= 'z' ? name[i] - ('a' - 'A') : name[i]) != device[i]) return false;
    return true;
  };
  for (const char* device : kDevices)
    if (stem == 3 && same(device, 3)) return true;
  if ((stem == 6 && same("CONIN$", 6)) || (stem == 7 && same("CONOUT$", 7))) return true;
  return stem == 4 && (same("COM", 3) || same("LPT", 3)) && name[3] >= '1' && name[3] <= '9';
}

// True when the system is sure to resolve folder\name to the entry just listed, so that asking
// it again would only repeat the listing: printable ASCII without the characters a path
// cannot hold, and, unless folder is verbatim (where names are taken as they are), no ending
// dot or space, no device name and a path within the ordinary length.
bool ResolvesAsListed(const CBasicString& folder, const CBasicString& name) {
  const wchar16* text = name.GetString();
  const int length = name.GetCharCount();
  if (length == 0) return false;
  for (int i = 0; i < length; ++i) {
    const wchar16 c = text[i];
    if (c < 0x20 || c > 0x7E) return false;
    switch (c) {
      case '"': case '*': case '/': case ':': case '<': case '>': case '?': case '\\': case '|':
        return false;
      default:
        break;
    }
  }
  if (IsVerbatimPath(folder.GetString())) return true;
  const wchar16 last = text[length - 1];
  return last != '.' && last != ' ' && !IsDeviceName(text) &&
         folder.GetCharCount() + 1 + length < MAX_PATH;
}

}  // namespace

CWindowsDirEntry::CWindowsDirEntry(const wchar16* folder, const wchar16* pattern, uint32_t required,
                                   uint32_t excluded, uint32_t options)
    : CDirEntry(folder, pattern, required, excluded, options), m_search(INVALID_HANDLE_VALUE) {
  // "." and ".." name only the entries a listing never reports; some systems would answer
  // them with the folder they resolve to.
  if (IsDotEntry(m_pattern))
    m_more = 0;
  else
    FindNextMatch();
}

CWindowsDirEntry::CWindowsDirEntry(HANDLE folderHandle, const wchar16* folder, uint32_t options,
                                   ListingRefusals* refusals)
    : CDirEntry(folder, W16("*"), 0, 0, options),
      m_search(INVALID_HANDLE_VALUE),
      m_reader(new FolderReader(folderHandle, m_folder, refusals)) {
  FindNextMatch();
}

CWindowsDirEntry::CWindowsDirEntry() : m_search(INVALID_HANDLE_VALUE) {}

CWindowsDirEntry::~CWindowsDirEntry() {
  if (m_search != INVALID_HANDLE_VALUE) FindClose(m_search);
}

const CPortableFileInfo& CWindowsDirEntry::GetInfo() { return m_record; }

CPortableFile* CWindowsDirEntry::CreateEntryFile() {
  if (m_entryFile != nullptr) return m_entryFile;
  if (m_more != 0) {
    const CBasicString path = ComposePath(1, 2, m_folder.GetString(), m_record.m_name.GetString());
    m_entryFile = new CPortableFile(path.GetString(), PFILE_MODE_READWRITE);
  } else {
    m_entryFile = new CPortableInvalidFile;
  }
  return m_entryFile;
}

void CWindowsDirEntry::FindNextMatch() {
  bool found = false;
  while (m_more != 0 && !found) {
    int32_t creationMissing = 0;
    m_more = FetchNext(m_shortName, creationMissing);
    if (m_more == 0 || IsDotEntry(m_record.m_name)) continue;
    if ((m_record.m_attributes & m_required) != m_required) continue;
    if ((m_record.m_attributes & m_excluded) != 0) continue;
    found = true;
    if ((m_options & DIRENTRY_SHORT_NAME_FALLBACK) != 0) ApplyShortName(m_shortName);
    if ((m_options & DIRENTRY_FIX_UPPERCASE) != 0) NormaliseCase(creationMissing);
  }
}

int32_t CWindowsDirEntry::FetchNext(CBasicString& shortName, int32_t& creationMissing) {
  WIN32_FIND_DATAW data;
  std::memset(&data, 0, sizeof data);
  int32_t found;
  if (m_reader != nullptr) {
    found = m_reader->Next(data, m_listedFileId) ? 1 : 0;
    if (found == 0) m_failure = m_reader->Failure();
  } else if (m_search == INVALID_HANDLE_VALUE) {
    const CBasicString searchPath = ComposePath(1, 2, m_folder.GetString(), m_pattern.GetString());
    m_search = FindFirstFileW(searchPath.GetString(), &data);
    found = m_search != INVALID_HANDLE_VALUE ? 1 : 0;
  } else {
    found = FindNextFileW(m_search, &data) ? 1 : 0;
    // The search's end is no failure; anything else stopped it before the end.
    if (found == 0 && GetLastError() != ERROR_NO_MORE_FILES) m_failure = GetLastError();
  }
  if (found != 0) {
    // The names are fixed-size fields; never read past them.
    data.cFileName[MAX_PATH - 1] = 0;
    data.cAlternateFileName[sizeof data.cAlternateFileName / sizeof(WCHAR) - 1] = 0;
    constexpr int32_t kShortChars = sizeof data.cAlternateFileName / sizeof(WCHAR);
    m_record.m_name.Assign(data.cFileName, WStrNLen(data.cFileName, MAX_PATH));
    shortName.Assign(data.cAlternateFileName, WStrNLen(data.cAlternateFileName, kShortChars));
    m_record.m_attributes = data.dwFileAttributes;
    creationMissing =
        (data.ftCreationTime.dwLowDateTime == 0 && data.ftCreationTime.dwHighDateTime == 0) ? 1 : 0;
    m_record.m_lastAccessTime = data.ftLastAccessTime;
    m_record.m_lastWriteTime = data.ftLastWriteTime;
    if (creationMissing != 0)
      m_record.m_creationTime = m_record.m_lastAccessTime;
    else
      m_record.m_creationTime = data.ftCreationTime;
    m_record.m_size = (static_cast<uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
    if ((m_record.m_attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) m_record.m_size = PORTABLE_FOLDER_SIZE;
  }
  m_record.m_valid = found;
  return found;
}

void CWindowsDirEntry::ApplyShortName(const CBasicString& shortName) {
  // Without a short name nothing can be substituted, so the (costly) tests are skipped.
  if (shortName.GetCharCount() == 0) return;
  const bool unusable = NonLatinCodePage()
                            ? IsInaccessible(m_record.m_name)
                            : m_record.m_name.FindOneOf(W16("*\\?:")) >= 0;
  if (unusable) m_record.m_name.Assign(shortName);
}

void CWindowsDirEntry::NormaliseCase(int32_t force) {
  const bool forAll = (m_options & DIRENTRY_FIX_UPPERCASE_ALL) != 0 && !NonLatinCodePage();
  if (force == 0 && !forAll) return;
  CBasicString t(m_record.m_name);
  _wcsupr_s(t.GetBuffer(), static_cast<size_t>(t.GetCapacity()));
  if (t.GetCharCount() == 0 || WStrNCmp(t.GetString(), m_record.m_name.GetString(), -1) != 0) return;
  const wchar16 first = t.GetString()[0];
  _wcslwr_s(t.GetBuffer(), static_cast<size_t>(t.GetCapacity()));
  t.SetAt(0, first);
  m_record.m_name.Assign(t);
}

bool CWindowsDirEntry::IsInaccessible(const CBasicString& name) const {
  // Unusable means the system cannot resolve the name. An attributes query opens nothing for
  // data, so a program that holds the file open (whatever it shares) meets no conflict, and
  // a denied access or a folder that may not be listed still proves that the name resolves.
  if (ResolvesAsListed(m_folder, name)) return false;
  const CBasicString path = ComposePath(1, 2, m_folder.GetString(), name.GetString());
  if (GetFileAttributesW(path.GetString()) != INVALID_FILE_ATTRIBUTES) return false;
  switch (GetLastError()) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME:
    case ERROR_FILENAME_EXCED_RANGE:
      return true;
    default:
      return false;
  }
}
