#pragma once
// Splitting a path into folder part, file name, title and extension. A path that names an
// existing folder (asked of the disk) is all folder part and has no file name.

#include "platform/WideChar.h"
#include "portable/CBasicString.h"

bool IsDirectoryPath(const wchar16* path);
// path itself when it is a folder, else its parent.
CBasicString GetDirectoryPart(const wchar16* path);
// Empty for a folder, else the last component.
CBasicString GetFileNamePart(const wchar16* path);
// The file name before its last ".": 'archive.tar.gz' -> 'archive.tar'.
CBasicString GetFileTitlePart(const wchar16* path);
// The file name from its last "." on, dot included: 'archive.tar.gz' -> '.gz'; empty when
// there is no dot.
CBasicString GetFileExtension(const wchar16* path);
