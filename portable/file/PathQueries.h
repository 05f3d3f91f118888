#pragma once
// Listings, sizes and removal for paths of the file layer. The enumerators returned here
// belong to the caller, who deletes them.

#include <cstdint>
#include "platform/WideChar.h"

class CDirEntry;

// Lists the folder of path with path's last component as the pattern ('C:\data\*.txt' lists
// 'C:\data' with '*.txt'); a single-component path is looked up in the working directory.
CDirEntry* FindEntriesForPath(const wchar16* path, uint32_t required, uint32_t excluded,
                              uint32_t options);
// Files only, folders only.
CDirEntry* FindFilesForPath(const wchar16* path, uint32_t options);
CDirEntry* FindFoldersForPath(const wchar16* path, uint32_t options);

// The bytes of every entry of folder and its subfolders that passes pattern and masks.
// Entries whose size cannot be read (a folder the masks let through, a file that cannot be
// opened) and links count 0. Links (reparse points) are never descended.
uint64_t GetTotalSize(const wchar16* folder, const wchar16* pattern, uint32_t required,
                      uint32_t excluded, uint32_t options);

// Removes the file, or the folder with everything in it; true when all of it went. A link
// (reparse point) is removed itself, never what it points to. Nothing is made writable first.
bool RemoveRecursive(const wchar16* path);
