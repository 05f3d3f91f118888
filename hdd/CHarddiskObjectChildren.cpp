// A folder entry's children, handed out one at a time. Every GetFirstChild starts its own
// directory listing; the entry owns each handed-out child together with its listing until
// the host moves on (GetNextChild), gives it back (ReleaseChild) or the entry is destroyed.
// Pointers from the host are only ever looked up, never dereferenced, before they are known
// to be ours.

#include "hdd/CHarddiskObject.h"

#include <memory>
#include "portable/file/CDirEntry.h"
#include "portable/file/CWindowsDirEntry.h"

void CHarddiskObject::ReleaseElement(ChildListings::Element element) {
  m_children.Remove(element.child);
  VexaDestroy(element.child);
  delete element.listing;
}

FSStatus CHarddiskObject::GetFirstChild(IVexaFileSystemEntry** child) {
  if (child == nullptr) return StatusInvalidArgument;
  *child = nullptr;
  if (IsFolder() == 0) return StatusNotFolder;
  // One open of the folder tells which folder it is and is then listed through: a folder that
  // cannot be opened is one that cannot be listed, and shows as empty.
  const HANDLE folder = OpenFolderToList(FullPath().GetString());
  if (folder == INVALID_HANDLE_VALUE) return StatusOk;
  if (LeadsBackToAncestor(folder)) {
    CloseHandle(folder);
    return StatusOk;
  }
  std::unique_ptr<CDirEntry> listing(
      new CWindowsDirEntry(folder, FullPath().GetString(), DIRENTRY_SHORT_NAME_FALLBACK));
  if (listing->IsValid() == 0) return StatusOk;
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
    ReleaseElement(current);
    *child = nullptr;
    return StatusOk;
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
