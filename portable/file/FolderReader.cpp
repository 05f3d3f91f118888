/*
 * Entries from either source are gathered in one store as linked listing records, so Next has a
 * single layout to decode into the caller's search record. When the store is used up, Next has
 * Refill run FetchThroughHandle or FetchBySearch, whichever m_source selects at each step, until
 * the read-ahead bound is met or the source closes. A refusal or failure can switch m_source from
 * the handle to a new search in mid-loop, without disturbing the records already stored. That
 * switch relies on m_read and m_skip counting the same entries, and on both listings giving them
 * in the same order.
 */
#include "portable/file/FolderReader.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include "portable/PathHelpers.h"

namespace {

// Bytes asked of one call through the handle: a few hundred entries.
constexpr size_t kFetchBytes = 16 * 1024;

// The errors with which a file system refuses the listing class itself (not this folder):
// the folder is then read by its directory search.
bool RefusesClass(DWORD error) {
  switch (error) {
    case ERROR_INVALID_PARAMETER:
    case ERROR_NOT_SUPPORTED:
    case ERROR_INVALID_FUNCTION:
    case ERROR_INVALID_LEVEL:
    case ERROR_CALL_NOT_IMPLEMENTED:
      return true;
    default:
      return false;
  }
}

bool IsDotName(const WCHAR* name, size_t length) {
  return (length == 1 && name[0] == '.') || (length == 2 && name[0] == '.' && name[1] == '.');
}

// Rounds up to a multiple of 8, the alignment of the 64-bit fields in a record: 114 becomes 120
// and 120 stays 120.
size_t RecordAligned(size_t bytes) { return (bytes + 7) & ~size_t{7}; }

constexpr size_t kNameOffset = offsetof(FILE_ID_BOTH_DIR_INFO, FileName);

// The high half is widened before the shift, as a 32-bit value cannot be shifted by 32: high 1 and
// low 2 give 4294967298.
LARGE_INTEGER LargeOf(const FILETIME& time) {
  LARGE_INTEGER value;
  value.QuadPart = static_cast<LONGLONG>((static_cast<uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime);
  return value;
}

FILETIME FileTimeOf(const LARGE_INTEGER& value) {
  const auto ticks = static_cast<uint64_t>(value.QuadPart);
  return FILETIME{static_cast<DWORD>(ticks), static_cast<DWORD>(ticks >> 32)};
}

}  // namespace

FolderReader::FolderReader(HANDLE folderHandle, const CBasicString& folder, ListingRefusals* refusals)
    : m_folder(folder),
      m_refusals(refusals),
      m_source(folderHandle != INVALID_HANDLE_VALUE ? Source::Handle : Source::Search),
      m_handle(folderHandle) {
  // Relaxed order suffices because the flag publishes no other data; a late view of it costs one
  // more refused call.
  if (m_source == Source::Handle && m_refusals != nullptr && m_refusals->idBothClass.load(std::memory_order_relaxed))
    SearchOnFrom(0);
}

FolderReader::~FolderReader() { Close(m_failure); }

void FolderReader::Release() {
  if (m_handle != INVALID_HANDLE_VALUE) CloseHandle(m_handle);
  if (m_search != INVALID_HANDLE_VALUE) FindClose(m_search);
  m_handle = INVALID_HANDLE_VALUE;
  m_search = INVALID_HANDLE_VALUE;
}

void FolderReader::Close(DWORD error) {
  Release();
  m_source = Source::Closed;
  m_failure = error;
}

// Release must come first: it resets m_search, and that is what makes FetchBySearch start a new
// search instead of stepping the old one.
void FolderReader::SearchOnFrom(uint64_t skip) {
  Release();
  m_source = Source::Search;
  m_skip = skip;
}

// Before any call has served, the error is taken as final. The switch after a refused class does
// not set m_retried, so that search still has its one retry.
void FolderReader::Failed(DWORD error) {
  if (!m_begun || m_retried) {
    Close(error);
    return;
  }
  m_retried = true;
  SearchOnFrom(m_read);
}

// Leaves m_used alone; the caller advances it once the bytes are filled. Growing moves the store,
// so pointers into it must be taken after this call. New memory is not zeroed.
unsigned char* FolderReader::Reserve(size_t bytes) {
  if (m_used + bytes > m_capacity) {
    const size_t capacity = std::max(m_used + bytes, 2 * m_capacity);
    std::unique_ptr<uint64_t[]> grown(new uint64_t[capacity / sizeof(uint64_t) + 1]);
    if (m_used > 0) std::memcpy(grown.get(), m_store.get(), m_used);
    m_store = std::move(grown);
    m_capacity = capacity;
  }
  return reinterpret_cast<unsigned char*>(m_store.get()) + m_used;
}

// Overwrites the store, so it may run only when the last record has been handed out. Entries read
// before a failure still count as success here; the next call finds the source closed and returns
// false.
bool FolderReader::Refill() {
  m_used = 0;
  m_next = 0;
  while (m_source != Source::Closed && m_used < kReadAheadBytes) {
    if (m_source == Source::Handle)
      FetchThroughHandle();
    else
      FetchBySearch();
  }
  if (m_source == Source::Closed && m_capacity > RecordAligned(m_used)) {
    // Read to its end: the store keeps what the entries need, not what a call might bring.
    std::unique_ptr<uint64_t[]> kept(m_used > 0 ? new uint64_t[RecordAligned(m_used) / sizeof(uint64_t)] : nullptr);
    if (m_used > 0) std::memcpy(kept.get(), m_store.get(), m_used);
    m_store = std::move(kept);
    m_capacity = RecordAligned(m_used);
  }
  m_haveNext = m_used > 0;
  return m_haveNext;
}

void FolderReader::FetchThroughHandle() {
  unsigned char* const region = Reserve(kFetchBytes);
  if (!GetFileInformationByHandleEx(m_handle, FileIdBothDirectoryInfo, region, kFetchBytes)) {
    const DWORD error = GetLastError();
    if (RefusesClass(error)) {
      // Decided for the rest of this listing, and of the volume's others: the search passes
      // over what the handle gave.
      if (m_refusals != nullptr) m_refusals->idBothClass.store(true, std::memory_order_relaxed);
      SearchOnFrom(m_read);
      return;
    }
    if (error == ERROR_NO_MORE_FILES)
      Close(ERROR_SUCCESS);
    else
      Failed(error);
    return;
  }
  m_begun = true;
  unsigned char* const store = reinterpret_cast<unsigned char*>(m_store.get());
  // Each call's last record ends its own chain with 0, so it is linked to the new batch here,
  // while m_last and m_used still describe the old one: a last record at 9000 with 9120 bytes used
  // gets 120.
  if (m_used > 0) reinterpret_cast<FILE_ID_BOTH_DIR_INFO*>(store + m_last)->NextEntryOffset = static_cast<DWORD>(m_used - m_last);
  // The records as the system linked them, kept within what it was given to fill.
  const size_t end = m_used + kFetchBytes;
  size_t offset = m_used;
  for (;;) {
    auto* record = reinterpret_cast<FILE_ID_BOTH_DIR_INFO*>(store + offset);
    m_last = offset;
    // The subtraction cannot wrap: the first record has the full fetch size before it, and the
    // check below admits a further one only if its fixed part fits before end.
    const size_t nameBytes = std::min<size_t>(record->FileNameLength, end - offset - kNameOffset);
    record->FileNameLength = static_cast<DWORD>(nameBytes);
    // Dot entries stay in the store but are not counted, because FetchBySearch drops them before
    // it counts down m_skip.
    if (!IsDotName(record->FileName, nameBytes / sizeof(WCHAR))) ++m_read;
    const size_t next = record->NextEntryOffset;
    // The chain is cut at a link that is zero, misaligned or leads past the filled region, so Next
    // can follow the stored links unchecked.
    if (next == 0 || next % 8 != 0 || offset + next + kNameOffset > end) {
      record->NextEntryOffset = 0;
      // Only the bytes in use are kept, so the next batch starts right behind this one: with names
      // at offset 104, a record at 1000 with a 5-character name ends at 1114, rounded to 1120.
      m_used = std::min(end, RecordAligned(offset + kNameOffset + nameBytes));
      return;
    }
    offset += next;
  }
}

void FolderReader::FetchBySearch() {
  WIN32_FIND_DATAW data;
  std::memset(&data, 0, sizeof data);
  bool found;
  if (m_search == INVALID_HANDLE_VALUE) {
    const CBasicString searchPath = ComposePath(1, 2, m_folder.GetString(), W16("*"));
    m_search = FindFirstFileW(searchPath.GetString(), &data);
    found = m_search != INVALID_HANDLE_VALUE;
  } else {
    found = FindNextFileW(m_search, &data) != 0;
  }
  if (!found) {
    // A first step that finds nothing at all (a drive root has no "." either) is an empty
    // folder; any other error stopped the search before its end.
    const DWORD error = GetLastError();
    if (error == ERROR_NO_MORE_FILES || error == ERROR_FILE_NOT_FOUND)
      Close(ERROR_SUCCESS);
    else
      Failed(error);
    return;
  }
  m_begun = true;
  data.cFileName[MAX_PATH - 1] = 0;
  if (IsDotName(data.cFileName, WStrNLen(data.cFileName, MAX_PATH))) return;
  // Passed-over entries are already in m_read, so it is not raised again and stays right as the
  // skip count.
  if (m_skip > 0) {
    --m_skip;
    return;
  }
  Append(data);
}

void FolderReader::Append(const WIN32_FIND_DATAW& data) {
  const size_t nameLength = WStrNLen(data.cFileName, MAX_PATH);
  // The record's short name field is smaller than the search's, so its size sets the limit.
  const size_t shortLength = WStrNLen(data.cAlternateFileName, sizeof(FILE_ID_BOTH_DIR_INFO::ShortName) / sizeof(WCHAR));
  const size_t size = RecordAligned(kNameOffset + nameLength * sizeof(WCHAR));
  unsigned char* const at = Reserve(size);
  // Clears the link, which marks the record as last for now, and the file id, which a search step
  // does not supply.
  std::memset(at, 0, size);
  auto* record = reinterpret_cast<FILE_ID_BOTH_DIR_INFO*>(at);
  record->CreationTime = LargeOf(data.ftCreationTime);
  record->LastAccessTime = LargeOf(data.ftLastAccessTime);
  record->LastWriteTime = LargeOf(data.ftLastWriteTime);
  // A search step reports neither a change time nor, below, an allocation size; the nearest values
  // stand in, and Next reads neither.
  record->ChangeTime = record->LastWriteTime;
  record->EndOfFile.QuadPart = static_cast<LONGLONG>((static_cast<uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow);
  record->AllocationSize = record->EndOfFile;
  record->FileAttributes = data.dwFileAttributes;
  record->FileNameLength = static_cast<DWORD>(nameLength * sizeof(WCHAR));
  // For a reparse point this field holds its tag; Next puts it back into dwReserved0.
  record->EaSize = data.dwReserved0;
  record->ShortNameLength = static_cast<char>(shortLength * sizeof(WCHAR));
  std::memcpy(record->ShortName, data.cAlternateFileName, shortLength * sizeof(WCHAR));
  std::memcpy(record->FileName, data.cFileName, nameLength * sizeof(WCHAR));
  unsigned char* const store = reinterpret_cast<unsigned char*>(m_store.get());
  if (m_used > 0) reinterpret_cast<FILE_ID_BOTH_DIR_INFO*>(store + m_last)->NextEntryOffset = static_cast<DWORD>(m_used - m_last);
  m_last = m_used;
  m_used += size;
  ++m_read;
}

bool FolderReader::Next(WIN32_FIND_DATAW& data, uint64_t& fileId) {
  if (!m_haveNext && !Refill()) return false;
  const auto* record = reinterpret_cast<const FILE_ID_BOTH_DIR_INFO*>(
      reinterpret_cast<const unsigned char*>(m_store.get()) + m_next);
  // The names are counted, not terminated; kept within the search record's fixed-size fields.
  const size_t nameLength = std::min<size_t>(record->FileNameLength / sizeof(WCHAR), MAX_PATH - 1);
  std::memcpy(data.cFileName, record->FileName, nameLength * sizeof(WCHAR));
  data.cFileName[nameLength] = 0;
  const size_t shortLength = std::min<size_t>(static_cast<unsigned char>(record->ShortNameLength) / sizeof(WCHAR),
                                              sizeof record->ShortName / sizeof(WCHAR));
  std::memcpy(data.cAlternateFileName, record->ShortName, shortLength * sizeof(WCHAR));
  data.cAlternateFileName[shortLength] = 0;
  data.dwFileAttributes = record->FileAttributes;
  data.ftCreationTime = FileTimeOf(record->CreationTime);
  data.ftLastAccessTime = FileTimeOf(record->LastAccessTime);
  data.ftLastWriteTime = FileTimeOf(record->LastWriteTime);
  const auto size = static_cast<uint64_t>(record->EndOfFile.QuadPart);
  data.nFileSizeHigh = static_cast<DWORD>(size >> 32);
  data.nFileSizeLow = static_cast<DWORD>(size);
  data.dwReserved0 = record->EaSize;
  fileId = static_cast<uint64_t>(record->FileId.QuadPart);
  // The end is told by m_last, since the last record's link is 0 and following it would hand out
  // the same entry forever. Refilling waits for the next call.
  if (m_next < m_last)
    m_next += record->NextEntryOffset;
  else
    m_haveNext = false;
  return true;
}
