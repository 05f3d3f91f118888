#pragma once
// The host's entry for one file or folder on disk. It answers name, size, times and folder
// flag from a cached copy of the entry's directory record, re-read at most every 5000 ms;
// the copy holds the name once and the stamps as seconds, so an entry costs two heap blocks
// (itself and its name);
// a folder entry hands out its children one at a time (CHarddiskObjectChildren.cpp) and a
// file entry opens file handles.

#include <cstdint>
#include <optional>
#include "hdd/ChildListings.h"
#include "hdd/FolderIdentity.h"
#include "hdd/CExtensionCollector.h"
#include "contract/VexaHostInterfaces.h"
#include "portable/CBasicString.h"
#include "portable/file/CPortableFileInfo.h"

class CDirEntry;
class CPortableTime;
struct ListingRefusals;

class CHarddiskObject
    : public CExtensionCollector<IVexaFileSystemEntry, IVexaFileSystemExtension,
                                 VexaFSExtensionsType> {
 public:
  // The cached record may serve this long after the last refresh, in milliseconds.
  static constexpr uint32_t InfoRefreshInterval = 5000;

  // An entry listed in the folder parentPath: its full path is parentPath and the record's
  // name joined.
  CHarddiskObject(const CPortableFileInfo& record, const wchar16* parentPath);
  // An entry whose full path is already known (a volume's root: the folder that was checked).
  CHarddiskObject(const CPortableFileInfo& record, const wchar16* parentPath,
                  const CBasicString& fullPath);
  ~CHarddiskObject();
  CHarddiskObject& operator=(const CHarddiskObject&) = delete;

  IVexaFileSystemEntry* Clone() override;
  const wchar16* GetName() override;
  int64_t GetValue64() override;
  FSStatus GetFirstChild(IVexaFileSystemEntry** child) override;
  FSStatus GetNextChild(IVexaFileSystemEntry** child) override;
  FSStatus ReleaseChild(IVexaFileSystemEntry** child) override;
  FSStatus OpenFile(IVexaFileSystemFileHandle** handle) override;
  uint64_t GetSize() override;
  FSStatus GetModificationTime(FSDateTime* time) override;
  FSStatus GetAccessTime(FSDateTime* time) override;
  FSStatus GetCreationTime(FSDateTime* time) override;
  int32_t IsFolder() override;

  // The path of every disk access of this entry.
  const wchar16* GetFullPath() { return FullPath().GetString(); }

  VEXA_DESTROY_SLOT(CHarddiskObject)

 private:
  // What the entry keeps of a directory record besides its name.
  struct Record {
    uint32_t attributes;
    uint64_t size;
    int64_t creationTime;  // seconds since 1970 (UTC), as the record's time objects hold them
    int64_t lastAccessTime;
    int64_t lastWriteTime;
  };
  static Record Kept(const CPortableFileInfo& record);

  // A clone: same tick, paths, name and record; no children of its own.
  CHarddiskObject(const CHarddiskObject& source);
  // A child listed in parent's folder. It borrows the parent's full path as its parent path
  // rather than copying it: a parent outlives every child it hands out.
  // listedId is the file identifier the parent's listing reported with record (0 for none).
  CHarddiskObject(const CPortableFileInfo& record, uint64_t listedId, CHarddiskObject& parent);

  // The parent path and the record's name joined, composed on first use: a walk asks most
  // entries only for what their record holds.
  const CBasicString& FullPath();
  // Re-reads the record when it is older than InfoRefreshInterval: 0, or 10 when the disk
  // cannot be read (the old record then serves for another interval). The name stays the one
  // of construction, as the name shown and the full path do.
  FSStatus RefreshInformation();
  // The time getters: refresh, then the selected stamp of the record as the host's record.
  FSStatus GetTime(int64_t Record::*stamp, FSDateTime* time);
  // Removes the element and destroys its child and listing.
  void ReleaseElement(ChildListings::Element element);
  // No child handed out although status 0: the thread's last error tells why (CHarddiskObjectChildren.cpp).
  static FSStatus NoChild(DWORD reason);
  // True when this folder is proven to be one of the folders on its way from the root (a link
  // or junction back to an ancestor, or to the root): it then lists as empty, or the tree
  // would never end. Its identity is the one its parent's listing gave, or else is read
  // through listed, the handle its first listing is read through (INVALID_HANDLE_VALUE: one
  // that names it); where the file system knows no identities, its final path is compared.
  // What it is found to be is passed on to the children.
  bool LeadsBackToAncestor(HANDLE listed);

  uint32_t m_lastRefreshTick;
  std::optional<CBasicString> m_ownParentPath;  // none for a child, which borrows its parent's
  const CBasicString* m_parentPath;             // m_ownParentPath or the parent's full path
  CBasicString m_name;                          // the record's name as listed
  wchar16 m_driveLetter[2] = {0, 0};            // the name shown for a drive root, else empty
  Record m_record;
  std::optional<CBasicString> m_fullPath;       // none until first used
  ChildListings m_children;
  FolderLineagePtr m_ancestors;  // the folders above this entry, up to the root
  FolderLineagePtr m_lineage;    // this folder and its ancestors: its children's ancestors
  std::optional<FolderIdentity> m_listedIdentity;  // as the parent's listing gave it
  // What the volume's file system refuses to its listings (FolderReader.h): shared with every
  // entry listed below this one and every clone; made by the first listing of a tree.
  std::shared_ptr<ListingRefusals> m_refusals;
  bool m_lineageKnown = false;
  bool m_leadsBack = false;
};
