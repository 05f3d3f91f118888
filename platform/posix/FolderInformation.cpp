// GetFileInformationByHandleEx with the folder listing classes: the entries of a folder read
// through a handle already open on it, as many as fit in the caller's buffer per call, over
// getdents64(2) on the handle's own descriptor and one statx per entry (two for a link). A
// folder's mark (it may hold entries with kept attribute bits) is read through the handle
// when the reading starts. "." and ".." are not reported: the listing is of
// the folder's entries, and a caller that opened the folder knows the folder itself.
#include <cstddef>
#include <cstring>

#include "platform/posix/EntryInfo.h"
#include "platform/posix/FaultInjection.h"
#include "platform/posix/FileObject.h"
#include "platform/posix/FileSystemProfile.h"
#include "platform/posix/FolderEntries.h"
#include "platform/posix/PosixPath.h"
#include "platform/posix/StoredAttributes.h"
#include "platform/posix/Win32Files.h"

namespace vexa::posix {

// Where a listing through a handle stands: its names, and an entry that did not fit in the
// last buffer, described already.
struct FolderReading {
  FolderReading(int fd, const std::string& folder, dev_t folderDevice, uint64_t mount)
      : entries(fd, false),
        device(folderDevice),
        marked(FolderMayHoldStoredAttributes(fd, mount)),
        entryPath(folder == "/" ? folder : folder + '/'),
        folderLength(entryPath.size()) {}

  FolderEntries entries;
  dev_t device;  // the folder's: entries on other devices get no file index
  bool marked;
  std::string entryPath;  // the folder's path and '/', then each entry's name
  size_t folderLength;
  std::u16string name;    // reused for every entry
  bool pending = false;
  WIN32_FIND_DATAW pendingData{};
  uint64_t pendingIndex = 0;
};

namespace {

LARGE_INTEGER ToLarge(const FILETIME& time) {
  LARGE_INTEGER value;
  value.QuadPart = static_cast<LONGLONG>((static_cast<uint64_t>(time.dwHighDateTime) << 32) |
                                         time.dwLowDateTime);
  return value;
}

// The record of data and index, NextEntryOffset 0; its size in the buffer (a multiple of 8).
size_t RecordSize(const WIN32_FIND_DATAW& data) {
  const size_t bytes = offsetof(FILE_ID_BOTH_DIR_INFO, FileName) +
                       std::char_traits<char16_t>::length(data.cFileName) * sizeof(WCHAR);
  return (bytes + 7) & ~size_t{7};
}

void WriteRecord(const WIN32_FIND_DATAW& data, uint64_t index, FILE_ID_BOTH_DIR_INFO& record) {
  const size_t length = std::char_traits<char16_t>::length(data.cFileName);
  record.NextEntryOffset = 0;
  record.FileIndex = 0;
  record.CreationTime = ToLarge(data.ftCreationTime);
  record.LastAccessTime = ToLarge(data.ftLastAccessTime);
  record.LastWriteTime = ToLarge(data.ftLastWriteTime);
  record.ChangeTime = record.LastWriteTime;
  record.EndOfFile.QuadPart =
      static_cast<LONGLONG>((static_cast<uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow);
  record.AllocationSize = record.EndOfFile;
  record.FileAttributes = data.dwFileAttributes;
  record.FileNameLength = static_cast<DWORD>(length * sizeof(WCHAR));
  record.EaSize = data.dwReserved0;
  record.ShortNameLength = 0;
  record.FileId.QuadPart = static_cast<LONGLONG>(index);
  std::memcpy(record.FileName, data.cFileName, length * sizeof(WCHAR));
}

// The next entry of the folder, described; false at the end.
bool NextEntry(FolderReading& reading, WIN32_FIND_DATAW& data, uint64_t& index) {
  if (reading.pending) {
    reading.pending = false;
    data = reading.pendingData;
    index = reading.pendingIndex;
    return true;
  }
  while (const char* posixName = reading.entries.Next()) {
    if (posixName[0] == '.' && (posixName[1] == 0 || (posixName[1] == '.' && posixName[2] == 0)))
      continue;
    reading.name.clear();
    AppendPosixNameAsWide(posixName, reading.name);
    const char* fullPath = nullptr;
    if (reading.marked) {
      reading.entryPath.resize(reading.folderLength);
      reading.entryPath += posixName;
      fullPath = reading.entryPath.c_str();
    }
    if (DescribeListedEntry(reading.entries.Descriptor(), posixName, fullPath, posixName,
                            reading.name, data, &index, reading.device))
      return true;
  }
  return false;
}

BOOL Fail(DWORD error) {
  SetLastError(error);
  return FALSE;
}

}  // namespace
}  // namespace vexa::posix

using namespace vexa::posix;

BOOL WINAPI GetFileInformationByHandleEx(HANDLE file, FILE_INFO_BY_HANDLE_CLASS informationClass,
                                         LPVOID information, DWORD bufferSize) {
  const auto object = FileObjectFor(file);
  if (object == nullptr) return FALSE;
  const bool restart = informationClass == FileIdBothDirectoryRestartInfo;
  if ((!restart && informationClass != FileIdBothDirectoryInfo) || information == nullptr ||
      !S_ISDIR(object->type))
    return Fail(ERROR_INVALID_PARAMETER);
  if (!object->canRead) return Fail(ERROR_ACCESS_DENIED);  // opened without listing access
  const FileSystemProfile& profile = CurrentFileSystemProfile();
  if (!profile.idBothClassServed) return Fail(ERROR_INVALID_PARAMETER);
  if (FailsByInjection(FaultPoint::DirectoryStep)) return FALSE;
  if (object->reading == nullptr) {
    object->reading =
        std::make_shared<FolderReading>(object->fd, object->path, object->device, object->mount);
  } else if (restart) {
    object->reading->pending = false;
    if (!object->reading->entries.Rewind()) return Fail(ErrnoToWin32(errno));
  }
  FolderReading& reading = *object->reading;

  auto* out = static_cast<unsigned char*>(information);
  FILE_ID_BOTH_DIR_INFO* previous = nullptr;
  size_t used = 0;
  WIN32_FIND_DATAW data;
  uint64_t index = 0;
  while (NextEntry(reading, data, index)) {
    const size_t size = RecordSize(data);
    if (used + size > bufferSize) {
      reading.pending = true;
      reading.pendingData = data;
      reading.pendingIndex = index;
      if (previous == nullptr) return Fail(ERROR_MORE_DATA);  // not even one entry fits
      break;
    }
    auto* record = reinterpret_cast<FILE_ID_BOTH_DIR_INFO*>(out + used);
    WriteRecord(data, profile.fileIdsKnown ? index : 0, *record);
    if (previous != nullptr)
      previous->NextEntryOffset =
          static_cast<DWORD>(reinterpret_cast<unsigned char*>(record) - reinterpret_cast<unsigned char*>(previous));
    previous = record;
    used += size;
  }
  if (previous == nullptr) return Fail(ERROR_NO_MORE_FILES);
  SetLastError(ERROR_SUCCESS);
  return TRUE;
}
