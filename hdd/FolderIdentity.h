#pragma once
// Which folder of the system a path reaches, whatever links lead there: the volume serial
// number and the file index, the pair the system uses to tell files apart. A folder entry
// keeps the identities of the folders on its way from the root, so that a folder which leads
// back to one of them (a link to an ancestor, a junction loop) is known for what it is.
// Some file systems know no such pair (shares and third-party drivers report an index of 0
// or all ones, or a volume serial of 0): there a folder is told by its final path, the one
// the system resolves its handle to, links followed.
#include <cstdint>
#include <memory>
#include "platform/Win32.h"
#include "portable/CBasicString.h"

struct FolderIdentity {
  uint32_t volume = 0;
  uint64_t index = 0;
  // Whether the pair tells the folder from every other: only then does equality prove that
  // two folders are one.
  bool Known() const { return volume != 0 && index != 0 && index != ~0ull; }
  bool operator==(const FolderIdentity& other) const {
    return volume == other.volume && index == other.index;
  }
};

// The identity of the folder that path reaches; false when it cannot be opened as one.
bool ReadFolderIdentity(const wchar16* path, FolderIdentity& identity);
// The identity of the folder open as folder; false when it is no folder or cannot be asked.
bool ReadFolderIdentity(HANDLE folder, FolderIdentity& identity);
// The final path of the folder open as folder; false when the system cannot tell it.
bool ReadFinalPath(HANDLE folder, CBasicString& path);
// The folder at path opened only to be named (no access asked, any sharing); INVALID_HANDLE_VALUE
// when it cannot be.
HANDLE OpenFolderToName(const wchar16* path);

// The identity of a folder as its parent's listing reports it, without opening it: a folder
// that is no reparse point (no link, junction or mount point) lies on its parent's volume,
// and the listing's file identifier is the file index. False where that does not hold or the
// listing gave no identifier (0, or all bits set where the system has none that fits), or the
// parent's volume is unknown; the folder's handle must then be asked.
bool IdentityFromListing(const FolderIdentity& parent, uint32_t attributes, uint64_t listedId,
                         FolderIdentity& identity);

// The folder at path opened to be listed through its handle (FILE_LIST_DIRECTORY, any sharing
// allowed so that no other program's open is disturbed); INVALID_HANDLE_VALUE when it cannot
// be.
HANDLE OpenFolderToList(const wchar16* path);

// The folders on an entry's way from the root, nearest first; shared by every entry below
// them, so that a listing adds one link and a clone copies one pointer.
struct FolderLineage {
  FolderIdentity identity;
  CBasicString finalPath;  // where the identity is unknown and the system tells it; else empty
  // Mutable so that the destructor can unlink a chain it is the last owner of.
  mutable std::shared_ptr<const FolderLineage> parent;

  // Releases the links it alone holds one after another: a chain as deep as the tree would
  // otherwise be released by nested destructors, one stack frame per level.
  ~FolderLineage();
};
typedef std::shared_ptr<const FolderLineage> FolderLineagePtr;

// True when folder is proven to be one of the folders of lineage: the same known identity,
// or the same final path. Unknown identities prove nothing.
bool LineageHolds(const FolderLineagePtr& lineage, const FolderLineage& folder);
