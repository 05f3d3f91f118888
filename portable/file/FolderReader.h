#pragma once
// The entries of one folder, read in bulk: through a handle open on it with the id-both
// listing class where the file system serves that class, else through the directory search,
// which every file system serves (redirectors and third-party drivers refuse the class, or
// refuse to open a folder to be listed). Either way the entries come in the system's order,
// as search steps report them, with the file id the listing gave (0 from a search).
//
// A reading that fails after it has begun (a network step, a shortage of the system's
// resources) is taken up once more by a new search that passes over the entries already read;
// only a second failure ends it before the folder's end.
//
// Entries are read ahead, up to a bound, before the first is handed out; a folder that ends
// within the bound has its handle closed at once. A walk that keeps a listing running on
// every level of a deep tree so holds no handle for any folder that fits the bound, and no
// level is lost when the process may have only so many open.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include "platform/Win32.h"
#include "portable/CBasicString.h"

// What the file system of a volume was found to refuse, shared by the listings of its folders
// (on whatever thread they run), so that the refusal is met once per volume, not once per
// folder: on a share every call is a round trip. Only a refusal of the class itself is
// remembered; an open refused to one folder may be that folder's own.
struct ListingRefusals {
  std::atomic<bool> idBothClass{false};  // the id-both listing class
};

class FolderReader {
 public:
  // Reads folder through folderHandle (opened with FILE_LIST_DIRECTORY; taken over and
  // closed), or by its directory search when folderHandle is INVALID_HANDLE_VALUE or the
  // volume is known to refuse the class (refusals, which may be null, learns it otherwise).
  FolderReader(HANDLE folderHandle, const CBasicString& folder, ListingRefusals* refusals = nullptr);
  ~FolderReader();
  FolderReader(const FolderReader&) = delete;
  FolderReader& operator=(const FolderReader&) = delete;

  // The next entry ("." and ".." included where the search reports them); false at the end
  // of the folder, or when it cannot be read further (see Failure).
  bool Next(WIN32_FIND_DATAW& data, uint64_t& fileId);
  // ERROR_SUCCESS while the folder is read, and once it was read to its end; otherwise the
  // system's error that stopped the reading before the end.
  DWORD Failure() const { return m_failure; }
  // Whether a handle or a search of the folder is still open.
  bool HoldsFolderOpen() const { return m_source != Source::Closed; }

  // Bytes of entries read ahead before they are handed out.
  static constexpr size_t kReadAheadBytes = 64 * 1024;

 private:
  enum class Source { Handle, Search, Closed };

  // Empties the store and reads ahead into it; false when nothing more came.
  bool Refill();
  // One system call's entries appended to the store; or the reading ends, or turns from the
  // handle to the search.
  void FetchThroughHandle();
  void FetchBySearch();
  // Appends one search step's entry as a listing record.
  void Append(const WIN32_FIND_DATAW& data);
  // Room for bytes more in the store.
  unsigned char* Reserve(size_t bytes);
  // Closes the handle or search that is open.
  void Release();
  // Ends the reading: closes what is open; error is ERROR_SUCCESS at the folder's end.
  void Close(DWORD error);
  // Reads on by a new search, which passes over the first skip entries.
  void SearchOnFrom(uint64_t skip);
  // The reading stopped by error: taken up by a new search once if it had begun, else ended.
  void Failed(DWORD error);

  CBasicString m_folder;
  ListingRefusals* m_refusals;
  Source m_source;
  HANDLE m_handle;
  HANDLE m_search = INVALID_HANDLE_VALUE;
  DWORD m_failure = ERROR_SUCCESS;
  uint64_t m_read = 0;   // entries read from the folder so far ("." and ".." not counted)
  uint64_t m_skip = 0;   // entries a new search still passes over, read before it began
  bool m_begun = false;  // a call of the reading has served
  bool m_retried = false;
  std::unique_ptr<uint64_t[]> m_store;  // listing records, 8-byte aligned
  size_t m_capacity = 0;                // of the store, in bytes
  size_t m_used = 0;                    // bytes of records in the store
  size_t m_last = 0;                    // offset of the last record, when m_used > 0
  size_t m_next = 0;                    // offset of the next record to hand out
  bool m_haveNext = false;
};
