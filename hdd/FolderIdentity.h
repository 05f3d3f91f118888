#pragma once
// Which folder of the system a path reaches, whatever links lead there: the volume serial
// number and the file identifier, the pair the system uses to tell files apart. A folder entry
// keeps the identities of the folders on its way from the root, so that a folder which leads
// back to one of them (a link to an ancestor, a junction loop) is known for what it is.
#include <cstdint>
#include <memory>
#include "platform/Win32.h"
#include "portable/CBasicString.h"

struct FolderIdentity {
  uint64_t volume = 0;
  uint64_t index[2] = {0, 0};  // 128 bits: a file identifier may use them all
  bool operator==(const FolderIdentity& other) const {
    return volume == other.volume && index[0] == other.index[0] && index[1] == other.index[1];
  }
};

// The identity of the folder that path reaches; false when it cannot be opened as one.
bool ReadFolderIdentity(const wchar16* path, FolderIdentity& identity);
// The identity of what the handle folder names, asked of the handle alone (no attributes,
// so that a system which keeps them elsewhere is not asked for them); false when it cannot be
// asked.
bool ReadFolderIdentity(HANDLE folder, FolderIdentity& identity);

// The folder at path opened to be listed through its handle (FILE_LIST_DIRECTORY, any sharing
// allowed so that no other program's open is disturbed); INVALID_HANDLE_VALUE when it cannot
// be.
HANDLE OpenFolderToList(const wchar16* path);

// The folders on an entry's way from the root, nearest first; shared by every entry below
// them, so that a listing adds one link and a clone copies one pointer.
struct FolderLineage {
  FolderIdentity identity;
  std::shared_ptr<const FolderLineage> parent;
};
typedef std::shared_ptr<const FolderLineage> FolderLineagePtr;

// True when identity is one of the folders of lineage.
bool LineageHolds(const FolderLineagePtr& lineage, const FolderIdentity& identity);
