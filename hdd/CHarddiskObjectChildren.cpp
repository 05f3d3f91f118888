// A folder entry's children, handed out one at a time. Every GetFirstChild starts its own
// directory listing; the entry owns each handed-out child together with its listing until
// the host moves on (GetNextChild), gives it back (ReleaseChild) or the entry is destroyed.
// Pointers from the host are only ever looked up, never dereferenced, before they are known
// to be ours.
//
// Where no child comes (status 0, a null child) the thread's last error says why, for a host
// that wants to tell an empty folder from one that could not be read: ERROR_NO_MORE_FILES
// when the folder was read to its end, ERROR_CANT_RESOLVE_FILENAME for a folder that leads
// back to an ancestor, and otherwise the system's error that stopped the listing (the folder
// could not be opened or read further: gone, denied, too many open files, no memory).

#include "hdd/CHarddiskObject.h"

#include <memory>
#include "portable/file/CDirEntry.h"
#include "portable/file/CWindowsDirEntry.h"
#include "portable/file/FolderReader.h"

void CHarddiskObject::ReleaseElement(ChildListings::Element element) {
  m_children.Remove(element.child);
  VexaDestroy(element.child);
  delete element.listing;
}

FSStatus CHarddiskObject::NoChild(DWORD reason) {
  SetLastError(reason != ERROR_SUCCESS ? reason : ERROR_NO_MORE_FILES);
  return StatusOk;
}

FSStatus CHarddiskObject::GetFirstChild(IVexaFileSystemEntry** child) {
  if (child == nullptr) return StatusInvalidArgument;
  *child = nullptr;
  if (IsFolder() == 0) return StatusNotFolder;
  // One open of the folder tells which folder it is and is then listed through. A file system
  // that will not open a folder to be listed (some redirectors) has it listed by its
  // directory search instead, which also gives the reason of a folder that cannot be listed.
  const HANDLE folder = OpenFolderToList(FullPath().GetString());
  if (LeadsBackToAncestor(folder)) {
    if (folder != INVALID_HANDLE_VALUE) CloseHandle(folder);
    return NoChild(ERROR_CANT_RESOLVE_FILENAME);
  }
  if (m_refusals == nullptr) m_refusals = std::make_shared<ListingRefusals>();
  std::unique_ptr<CDirEntry> listing(
      new CWindowsDirEntry(folder, FullPath().GetString(), DIRENTRY_SHORT_NAME_FALLBACK, m_refusals.get()));
  if (listing->IsValid() == 0) return NoChild(listing->GetFailure());
  std::unique_ptr<CHarddiskObject> first(
      new CHarddiskObject(listing->GetInfo(), listing->GetListedFileId(), *this));
  m_children.Add(first.get(), listing.get());
  listing.release();
  *child = first.release();
  return StatusOk;
}

FSStatus CHarddiskObject::GetNextChild(IVexaFileSystemEntry** child) {
  if (child == nullptr) return StatusInvalidArgument;
  const ChildListings::Element* element = m_children.Find(*child);
  if (element == nullptr) return StatusInvalidArgument;
  const ChildListings::Element current = *element;
  current.listing->Next();
  if (current.listing->IsValid() == 0) {
    const DWORD failure = current.listing->GetFailure();
    ReleaseElement(current);
    *child = nullptr;
    return NoChild(failure);
  }
  std::unique_ptr<CHarddiskObject> next(
      new CHarddiskObject(current.listing->GetInfo(), current.listing->GetListedFileId(), *this));
  m_children.Replace(current.child, next.get());  // a live object's key: never equal to the old one
  VexaDestroy(current.child);
  *child = next.release();
  return StatusOk;
}

FSStatus CHarddiskObject::ReleaseChild(IVexaFileSystemEntry** child) {
  if (child == nullptr) return StatusInvalidArgument;
  const ChildListings::Element* element = m_children.Find(*child);
  if (element == nullptr) return StatusInvalidArgument;
  ReleaseElement(*element);
  *child = nullptr;
  return StatusOk;
}
