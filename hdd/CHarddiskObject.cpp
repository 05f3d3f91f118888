#include "hdd/CHarddiskObject.h"

#include "hdd/CHarddiskFileHandle.h"
#include "hdd/CVexaFSTimeAdaptor.h"
#include "platform/Win32.h"
#include "portable/PathHelpers.h"
#include "portable/file/CPortableFile.h"

namespace {

// A drive root ("C:\") is shown by its letter alone: its letter, else 0.
wchar16 DriveLetterOf(const CBasicString& name) {
  const wchar16* text = name.GetString();
  // The length is tested first, so text[1] and text[2] exist when read. "C:\" gives 'C'; "C:"
  // gives 0.
  return name.GetCharCount() == 3 && text[1] == W16(':') && text[2] == W16('\\') ? text[0] : 0;
}

}  // namespace

// m_parentPath points into this object's own m_ownParentPath, which must therefore stay declared
// before it in the class.
CHarddiskObject::CHarddiskObject(const CPortableFileInfo& record, const wchar16* parentPath)
    : m_lastRefreshTick(GetTickCount()),
      m_ownParentPath(parentPath),
      m_parentPath(&*m_ownParentPath),
      m_name(record.m_name),
      m_driveLetter{DriveLetterOf(record.m_name), 0},
      m_record(Kept(record)) {}

CHarddiskObject::CHarddiskObject(const CPortableFileInfo& record, uint64_t listedId,
                                 CHarddiskObject& parent)
    : m_lastRefreshTick(GetTickCount()),
      m_parentPath(&parent.FullPath()),
      m_name(record.m_name),
      m_driveLetter{DriveLetterOf(record.m_name), 0},
      m_record(Kept(record)),
      m_ancestors(parent.m_lineage),
      m_refusals(parent.m_refusals) {
  // The parent's lineage begins with the parent itself where the parent could be told.
  FolderIdentity listed;
  if (m_ancestors != nullptr && m_ancestors != parent.m_ancestors &&
      IdentityFromListing(m_ancestors->identity, record.m_attributes, listedId, listed))
    m_listedIdentity = listed;
}

CHarddiskObject::CHarddiskObject(const CPortableFileInfo& record, const wchar16* parentPath,
                                 const CBasicString& fullPath)
    : m_lastRefreshTick(GetTickCount()),
      m_ownParentPath(parentPath),
      m_parentPath(&*m_ownParentPath),
      m_name(record.m_name),
      m_driveLetter{DriveLetterOf(record.m_name), 0},
      m_record(Kept(record)),
      m_fullPath(fullPath) {}

// The full path is copied rather than composed again: a root's full path is not the join of
// its parent path and name (a drive or share root), nor is a refreshed entry's.
CHarddiskObject::CHarddiskObject(const CHarddiskObject& source)
    : CExtensionCollector(),
      m_lastRefreshTick(source.m_lastRefreshTick),
      m_ownParentPath(*source.m_parentPath),
      m_parentPath(&*m_ownParentPath),
      m_name(source.m_name),
      m_driveLetter{source.m_driveLetter[0], 0},
      m_record(source.m_record),
      m_fullPath(source.m_fullPath),
      m_ancestors(source.m_ancestors),
      m_lineage(source.m_lineage),
      m_listedIdentity(source.m_listedIdentity),
      m_refusals(source.m_refusals),
      m_lineageKnown(source.m_lineageKnown),
      m_leadsBack(source.m_leadsBack) {}

// Children borrow this entry's full path, so they are destroyed here, while the members still
// exist. Each pass must remove an element or the loop would not end.
CHarddiskObject::~CHarddiskObject() {
  while (!m_children.Empty()) ReleaseElement(m_children.First());
}

CHarddiskObject::Record CHarddiskObject::Kept(const CPortableFileInfo& record) {
  return Record{record.m_attributes, record.m_size, record.m_creationTime.GetTime(),
                record.m_lastAccessTime.GetTime(), record.m_lastWriteTime.GetTime()};
}

const CBasicString& CHarddiskObject::FullPath() {
  if (!m_fullPath)
    m_fullPath.emplace(ComposePath(1, 2, m_parentPath->GetString(), m_name.GetString()));
  return *m_fullPath;
}

bool CHarddiskObject::LeadsBackToAncestor(HANDLE listed) {
  if (!m_lineageKnown) {
    m_lineageKnown = true;
    FolderLineage self{m_listedIdentity.value_or(FolderIdentity{}), CBasicString(), m_ancestors};
    if (!m_listedIdentity) {
      // Asked of the handle it is listed through, or of one that only names it.
      const HANDLE folder = listed != INVALID_HANDLE_VALUE ? listed : OpenFolderToName(FullPath().GetString());
      if (folder != INVALID_HANDLE_VALUE) {
        if (!ReadFolderIdentity(folder, self.identity) || !self.identity.Known()) {
          self.identity = FolderIdentity{};
          ReadFinalPath(folder, self.finalPath);
        }
        if (folder != listed) CloseHandle(folder);
      }
    }
    if (LineageHolds(m_ancestors, self))
      m_leadsBack = true;
    else if (self.identity.Known() || self.finalPath.GetCharCount() > 0)
      m_lineage = std::make_shared<const FolderLineage>(std::move(self));
    else
      m_lineage = m_ancestors;  // nothing to compare with: its children still know the rest
  }
  return m_leadsBack;
}

// The clone holds its own copy of the parent path, so it does not depend on the parent's lifetime.
IVexaFileSystemEntry* CHarddiskObject::Clone() { return new CHarddiskObject(*this); }

const wchar16* CHarddiskObject::GetName() { return m_driveLetter[0] != 0 ? m_driveLetter : m_name.GetString(); }

int64_t CHarddiskObject::GetValue64() { return -1; }

int32_t CHarddiskObject::IsFolder() { return (m_record.attributes & FILE_ATTRIBUTE_DIRECTORY) ? 1 : 0; }

FSStatus CHarddiskObject::RefreshInformation() {
  const uint32_t now = GetTickCount();
  // Unsigned subtraction stays right when the tick counter wraps: from 4294967000 to 1000 is 1296
  // ms, so the record is still fresh.
  if (static_cast<uint32_t>(now - m_lastRefreshTick) <= InfoRefreshInterval) return StatusOk;
  FSStatus status = StatusReadFailed;
  {
    const CPortableFile file(FullPath().GetString(), PFILE_MODE_READWRITE);
    CPortableFileInfo fresh;
    if (file.GetInformation(fresh)) {
      m_record = Kept(fresh);
      status = StatusOk;
    }
  }
  // The tick advances after a failure too, so only the call that met the failure reports it; calls
  // in the next interval return StatusOk.
  m_lastRefreshTick = now;
  return status;
}

uint64_t CHarddiskObject::GetSize() {
  // A failed refresh gives 0, which the caller cannot tell from an empty file.
  if (RefreshInformation() != StatusOk) return 0;
  return m_record.size;
}

// The member pointer selects the stamp only after the refresh, so the value is the fresh one. On
// failure the caller's time is left untouched.
FSStatus CHarddiskObject::GetTime(int64_t Record::*stamp, FSDateTime* time) {
  if (time == nullptr) return StatusInvalidArgument;
  const FSStatus status = RefreshInformation();
  if (status != StatusOk) return status;
  CVexaFSTimeAdaptor::Convert(m_record.*stamp, time);
  return StatusOk;
}

FSStatus CHarddiskObject::GetModificationTime(FSDateTime* time) {
  return GetTime(&Record::lastWriteTime, time);
}

FSStatus CHarddiskObject::GetAccessTime(FSDateTime* time) {
  return GetTime(&Record::lastAccessTime, time);
}

FSStatus CHarddiskObject::GetCreationTime(FSDateTime* time) {
  return GetTime(&Record::creationTime, time);
}

FSStatus CHarddiskObject::OpenFile(IVexaFileSystemFileHandle** handle) {
  if (handle == nullptr) return StatusInvalidArgument;
  *handle = nullptr;
  CHarddiskFileHandle* opened = new CHarddiskFileHandle(FullPath().GetString());
  // The constructor cannot return an error, so the handle is tested here and destroyed if invalid;
  // its more detailed status is lost with it.
  if (!opened->IsOpen()) {
    VexaDestroy(static_cast<IVexaFileSystemFileHandle*>(opened));
    return StatusFailed;
  }
  *handle = opened;
  return StatusOk;
}
