/*
 * Splits a path by first asking the disk whether it names an existing folder, so the same text can
 * split differently once that folder appears or goes. Title and extension are both cut from the
 * file name at its last dot, so a folder or a null path leaves both empty.
 */
#include "portable/file/FileNameParts.h"

#include "portable/PathHelpers.h"
#include "portable/file/CPortableFile.h"

namespace {

CBasicString LastComponent(const wchar16* path) {
  return GetPathComponent(path, CountPathComponents(path) - 1);
}

// Index of the last "." of the file name, or -1.
int32_t LastDot(const CBasicString& name) {
  for (int32_t i = name.GetCharCount() - 1; i >= 0; --i)
    if (name.GetString()[i] == '.') return i;
  return -1;
}

}  // namespace

bool IsDirectoryPath(const wchar16* path) {
  CPortableFile facade(path, PFILE_MODE_READWRITE);
  return facade.IsFolder();
}

CBasicString GetDirectoryPart(const wchar16* path) {
  if (path == nullptr) return CBasicString();
  if (IsDirectoryPath(path)) return CBasicString(path);
  return GetParentPath(path, 1);
}

CBasicString GetFileNamePart(const wchar16* path) {
  if (path == nullptr || IsDirectoryPath(path)) return CBasicString();
  return LastComponent(path);
}

CBasicString GetFileTitlePart(const wchar16* path) {
  const CBasicString name = GetFileNamePart(path);
  const int32_t dot = LastDot(name);
  return dot < 0 ? name : name.Left(dot);
}

CBasicString GetFileExtension(const wchar16* path) {
  const CBasicString name = GetFileNamePart(path);
  const int32_t dot = LastDot(name);
  // A leading dot counts too: '.profile' has dot 0, so all 8 characters are extension and the
  // title is empty.
  return dot < 0 ? CBasicString() : name.Right(name.GetCharCount() - dot);
}
