// FindFirstFileW / FindNextFileW / FindClose over getdents64(2) and statx(2): one directory
// read step and one statx (two for a symbolic link) per entry reported, and in a folder marked
// as holding entries with kept attribute bits, one look-up of those bits. "." is reported
// from the statx that finds the folder and the one listing of its attribute names that tells
// whether it is marked.
#include <fcntl.h>
#include <unistd.h>

#include <cstring>

#include "platform/posix/EntryInfo.h"
#include "platform/posix/FaultInjection.h"
#include "platform/posix/FolderEntries.h"
#include "platform/posix/FullPathBuilder.h"
#include "platform/posix/HandleTable.h"
#include "platform/posix/PathAnchors.h"
#include "platform/posix/PosixPath.h"
#include "platform/posix/StoredAttributes.h"
#include "platform/posix/WildcardMatch.h"
#include "platform/posix/Win32Files.h"
#include "platform/posix/WorkingDirectory.h"

namespace vexa::posix {
namespace {

class SearchObject : public HandleObject {
 public:
  std::unique_ptr<FolderEntries> entries;  // null for a one-entry search
  std::u16string pattern;
  struct statx folderInfo {};        // what "." reports, with folderStored
  DWORD folderStored = 0;
  int pendingDots = 0;               // "." and ".." still to report, as Windows lists them
  std::u16string name;               // reused for every entry
  std::string entryPath;             // the folder's POSIX path and '/', then each entry's name
  std::shared_ptr<const void> pathAnchor;  // what keeps a long entryPath valid
  size_t folderLength = 0;           // of entryPath without the entry's name
  bool marked = false;               // entries may carry kept bits
};

// Reports the entry posixName of the search's folder as search.name. The bits of "." and ".."
// are kept in the folders above, which are not marked for this one: they are always read.
bool ReportEntry(SearchObject& search, const char* posixName, bool dots, WIN32_FIND_DATAW& data) {
  if (posixName[0] == '.' && posixName[1] == 0) {  // the folder, as read when the search began
    FillFindData(search.folderInfo, nullptr, posixName, search.folderStored, data);
    return CopyFindName(search.name, data);
  }
  const char* fullPath = nullptr;
  if (search.marked || dots) {
    search.entryPath.resize(search.folderLength);
    search.entryPath += posixName;
    fullPath = search.entryPath.c_str();
  }
  return DescribeListedEntry(search.entries->Descriptor(), posixName, fullPath, posixName,
                             search.name, data);
}

bool NextMatch(SearchObject& search, WIN32_FIND_DATAW& data) {
  while (search.pendingDots > 0) {
    const char* dots = search.pendingDots-- == 2 ? "." : "..";
    search.name.assign(dots, dots + std::strlen(dots));
    if (MatchesPattern(search.pattern, search.name) && ReportEntry(search, dots, true, data))
      return true;
  }
  while (const char* posixName = search.entries->Next()) {
    if (posixName[0] == '.' && (posixName[1] == 0 || (posixName[1] == '.' && posixName[2] == 0)))
      continue;
    search.name.clear();
    AppendPosixNameAsWide(posixName, search.name);
    if (MatchesPattern(search.pattern, search.name) &&
        ReportEntry(search, posixName, false, data))
      return true;
  }
  return false;
}

// A name without wildcards is looked up, not searched for: the entry the full path names
// (after "." and ".." are folded), under its name as the disk spells it.
HANDLE FindOne(const WCHAR* fileName, WIN32_FIND_DATAW& data) {
  std::string path;
  if (const DWORD error = ResolvePath(fileName, path); error != ERROR_SUCCESS) {
    SetLastError(error);
    return INVALID_HANDLE_VALUE;
  }
  const std::string posixName = path.substr(path.rfind('/') + 1);
  if (posixName.empty() ||
      !DescribeListedEntry(AT_FDCWD, path.c_str(), path.c_str(), posixName,
                           PosixNameToWide(posixName), data)) {
    SetLastError(posixName.empty() || errno == ENOENT ? ERROR_FILE_NOT_FOUND : ErrnoToWin32(errno));
    return INVALID_HANDLE_VALUE;
  }
  return RegisterHandle(std::make_shared<SearchObject>());
}

HANDLE FailSearch(DWORD error) {
  SetLastError(error);
  return INVALID_HANDLE_VALUE;
}

}  // namespace
}  // namespace vexa::posix

using namespace vexa::posix;

HANDLE WINAPI FindFirstFileW(LPCWSTR fileName, LPWIN32_FIND_DATAW findFileData) {
  if (findFileData == nullptr) return FailSearch(ERROR_INVALID_PARAMETER);
  if (FailsByInjection(FaultPoint::DirectoryStep)) return INVALID_HANDLE_VALUE;
  WaitAsRemote();
  if (fileName == nullptr || fileName[0] == 0) return FailSearch(ERROR_PATH_NOT_FOUND);
  // "." and ".." fold first, as in every path; the last component is the pattern.
  std::u16string whole;
  BuildFullPath(fileName, CurrentDirectoryFor(fileName), whole);
  const size_t split = whole.rfind(u'\\');
  const std::u16string pattern = whole.substr(split + 1);
  if (pattern.empty()) return FailSearch(ERROR_FILE_NOT_FOUND);
  const std::u16string folderText = whole.substr(0, split + 1);
  std::string folder;
  struct statx folderInfo;
  if (const DWORD error = ResolvePath(folderText.c_str(), folder, &folderInfo); error != ERROR_SUCCESS)
    return FailSearch(error);
  if (folderInfo.stx_mask == 0 &&
      statx(AT_FDCWD, folder.c_str(), AT_STATX_DONT_SYNC, kEntryStatxMask, &folderInfo) != 0)
    return FailSearch(ERROR_PATH_NOT_FOUND);
  if (!S_ISDIR(folderInfo.stx_mode)) return FailSearch(ERROR_INVALID_NAME);  // as Wine reports it

  if (!HasWildcards(pattern)) return FindOne(whole.c_str(), *findFileData);

  auto search = std::make_shared<SearchObject>();
  const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return FailSearch(ErrnoToWin32(errno));
  search->entries = std::make_unique<FolderEntries>(fd);
  search->pattern = pattern;
  search->folderInfo = folderInfo;
  search->entryPath = folder == "/" ? folder : folder + '/';
  search->pathAnchor = KeepPathAnchor(folder);
  search->folderLength = search->entryPath.size();
  const FolderAttributes own = ReadFolderAttributes(folder.c_str());
  search->marked = own.marked;
  search->folderStored = own.stored;
  search->pendingDots = folder == "/" ? 0 : 2;  // a drive root lists no "." or ".."
  if (!NextMatch(*search, *findFileData)) return FailSearch(ERROR_FILE_NOT_FOUND);
  return RegisterHandle(std::move(search));
}

BOOL WINAPI FindNextFileW(HANDLE findFile, LPWIN32_FIND_DATAW findFileData) {
  const auto search = LookupHandleAs<SearchObject>(findFile);
  if (search == nullptr) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  if (findFileData == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (FailsByInjection(FaultPoint::DirectoryStep)) return FALSE;
  if (search->entries == nullptr || !NextMatch(*search, *findFileData)) {
    SetLastError(ERROR_NO_MORE_FILES);
    return FALSE;
  }
  return TRUE;
}

BOOL WINAPI FindClose(HANDLE findFile) {
  if (LookupHandleAs<SearchObject>(findFile) == nullptr || UnregisterHandle(findFile) == nullptr) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  WaitAsRemote();
  return TRUE;
}
