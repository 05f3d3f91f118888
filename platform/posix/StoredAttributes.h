#pragma once
// The attribute bits that POSIX modes and names cannot express (hidden on a name without a
// leading dot, system, archive), kept in an extended attribute of the entry so that they
// survive between calls and processes. The folder that holds such an entry is marked, so that
// a listing looks the bits up only in marked folders and pays nothing per entry elsewhere
// (an entry moved into another folder by other programs is not listed with its bits there
// until the layer stores bits in that folder).
#include <cstdint>
#include <string>

#include "platform/posix/Win32Types.h"

namespace vexa::posix {

// The bits that are kept in the extended attribute.
constexpr DWORD kStoredAttributeMask =
    FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE;

// The bits kept for the entry at path (a link is followed); 0 when none are kept, the entry
// cannot be read or its file system keeps no extended attributes.
DWORD ReadStoredAttributes(const char* path);

// True when the folder at path may hold entries with kept bits.
bool FolderMayHoldStoredAttributes(const char* path);
// The same for the folder open on fd (a descriptor that can be read) on the mount whose unique
// id is mount (0 when not known). A mount whose file system keeps no user extended attributes
// is remembered, and its folders are not asked again.
bool FolderMayHoldStoredAttributes(int fd, uint64_t mount);

// What a folder's own extended attributes tell: the bits kept for it (as ReadStoredAttributes
// gives them) and whether it may hold entries with kept bits (as
// FolderMayHoldStoredAttributes). One listing of its attribute names answers both when it
// carries neither.
struct FolderAttributes {
  DWORD stored = 0;
  bool marked = false;
};
FolderAttributes ReadFolderAttributes(const char* path);

// Keeps the stored bits of attributes for the entry at path (a link is followed; mode is the
// type of what it names) and drops the others; implied are the bits that the entry reports
// anyway and need not be kept. The folder that holds path is marked first. Returns ERROR_SUCCESS, ERROR_NOT_SUPPORTED when a bit must be
// kept where none can be (a file system without extended attributes, an entry that is neither
// file nor folder), or the error of the failing call.
DWORD WriteStoredAttributes(const std::string& path, unsigned mode, DWORD attributes,
                            DWORD implied);

}  // namespace vexa::posix
