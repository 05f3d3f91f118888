#include "hdd/CHDDFileSystemVolume.h"

#include "hdd/CHarddiskObject.h"
#include "hdd/FolderIdentity.h"
#include "portable/PathHelpers.h"
#include "portable/file/CPortableFile.h"
#include "portable/file/CPortableFileInfo.h"

namespace {

// A verbatim path without trailing separators, but for the one that makes a drive its root.
CBasicString VerbatimWithoutTrailingSeparators(const wchar16* path) {
  const CBasicString stripped = StripTrailingSeparators(path);
  const int32_t count = stripped.GetCharCount();
  if (count > 0 && stripped.GetString()[count - 1] == W16(':'))
    return Concat(stripped.GetString(), CBasicString(W16("\\")));
  return stripped;
}

// The normalised absolute form of the folder that path names, at any length: the system's
// absolute form, taken again without its trailing separators until it settles, since the
// system trims trailing dots and spaces of a last component only (so 'd1\ .\' names d1). Each
// change shortens the path, so this ends. A verbatim path is taken as written.
CBasicString NormalisedFolderPath(const wchar16* path) {
  if (IsVerbatimPath(path)) return VerbatimWithoutTrailingSeparators(path);
  CBasicString current = GetAbsolutePath(path);
  while (current.GetCharCount() > 0) {
    const CBasicString next = GetAbsolutePath(current.GetString());
    if (WStrNCmp(next.GetString(), current.GetString(), -1) == 0) break;
    if (next.GetCharCount() >= current.GetCharCount()) return CBasicString();
    current = next;
  }
  return current;
}

// True when path reaches the folder rootPath names, or cannot be opened itself (too long for
// the system's ordinary rules): the mount then serves the folder its absolute form names.
bool NamesSameFolder(const wchar16* path, const CBasicString& rootPath) {
  FolderIdentity named, reached;
  if (!ReadFolderIdentity(path, named)) return true;
  return ReadFolderIdentity(rootPath.GetString(), reached) && named == reached;
}

}  // namespace

// The root's full path is the verbatim form of the folder's normalised absolute path, so that
// every child's path (the root's joined with names) reaches that child whatever its name, at
// any length, and whatever the working folder becomes. Name and record come from the disk as
// it lists the folder.
CHDDFileSystemVolume::CHDDFileSystemVolume(const wchar16* path) {
  const CBasicString folderPath = NormalisedFolderPath(path);
  if (folderPath.GetCharCount() == 0) return;
  const CBasicString rootPath = GetVerbatimPath(folderPath.GetString());
  const CPortableFile folder(rootPath.GetString(), PFILE_MODE_READWRITE);
  if (!folder.IsFolder() || !NamesSameFolder(path, rootPath)) return;
  CPortableFileInfo record;
  if (!folder.GetInformation(record)) {
    // A drive or share root: no folder lists it.
    record.m_name = folderPath;
    record.m_attributes = FILE_ATTRIBUTE_DIRECTORY;
  }
  m_root = new CHarddiskObject(record, GetParentPath(folderPath.GetString(), 1).GetString(),
                               rootPath);
  m_name = CBasicString(m_root->GetName());
}

CHDDFileSystemVolume::~CHDDFileSystemVolume() {
  if (m_root != nullptr) {
    VexaDestroy(static_cast<IVexaFileSystemEntry*>(m_root));
    m_root = nullptr;
  }
}

int32_t CHDDFileSystemVolume::GetVolumeType() { return VolumeTypeHardDiskFolder; }

const wchar16* CHDDFileSystemVolume::GetVolumeName() { return m_name.GetString(); }

IVexaFileSystemEntry* CHDDFileSystemVolume::GetRootEntry() { return m_root; }
