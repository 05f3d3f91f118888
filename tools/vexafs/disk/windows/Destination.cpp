// The destination in the Windows build: every path is the verbatim (\\?\) form of the
// destination's real path plus checked names, so the system applies no path rules to it,
// and every object opened or created there is checked for the path it really has: a link
// or junction inside the destination is refused, never followed.
#include "tools/vexafs/disk/Destination.h"

#include <algorithm>
#include <vector>

#include "tools/vexafs/disk/OsAccess.h"
#include "tools/vexafs/disk/Temporaries.h"
#include "tools/vexafs/disk/windows/SystemCalls.h"

#include <winioctl.h>

namespace vexafs::os {

struct DestinationFolder::Handle {
  std::wstring verbatim;  // the folder's real path, \\?\ form
};

namespace {

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

class ScopedHandle {
 public:
  explicit ScopedHandle(HANDLE handle) : m_handle(handle) {}
  ~ScopedHandle() {
    if (valid()) CloseHandle(m_handle);
  }
  ScopedHandle(const ScopedHandle&) = delete;
  ScopedHandle& operator=(const ScopedHandle&) = delete;
  bool valid() const { return m_handle != INVALID_HANDLE_VALUE; }
  HANDLE get() const { return m_handle; }

 private:
  HANDLE m_handle;
};

// The path of an open object below its volume ("\dir\name"); empty when unknown.
std::wstring PathOnVolume(HANDLE handle) {
  std::wstring buffer(sizeof(FILE_NAME_INFO) / sizeof(wchar_t) + kLongestSystemPath + 1, L'\0');
  auto* info = reinterpret_cast<FILE_NAME_INFO*>(&buffer[0]);
  if (!GetFileInformationByHandleEx(handle, FileNameInfo, info, static_cast<DWORD>(buffer.size() * sizeof(wchar_t))))
    return std::wstring();
  return std::wstring(info->FileName, info->FileNameLength / sizeof(wchar_t));
}

// The path the system has for an object opened at opened (verbatim form), in verbatim form;
// empty when unknown. Where the system cannot give a path that long (Wine past 260
// characters), the object's path on its volume is put after opened's drive.
std::wstring RealPath(HANDLE handle, const std::wstring& opened) {
  const std::wstring path = os::RealPath(handle);
  if (path.empty() && GetLastError() == ERROR_MORE_DATA && opened.compare(0, 4, L"\\\\?\\") == 0 &&
      opened.size() >= 6 && opened[5] == L':') {
    const std::wstring below = PathOnVolume(handle);
    return below.empty() ? below : opened.substr(0, 6) + below;
  }
  return path;
}

bool SamePath(const std::wstring& a, const std::wstring& b) {
  return CompareStringOrdinal(a.c_str(), static_cast<int>(a.size()), b.c_str(), static_cast<int>(b.size()),
                              TRUE) == CSTR_EQUAL;
}

// Whether real is expected but for dots and spaces dropped from the ends of its names, as
// Wine drops some of them from the paths it gives for open objects (Windows keeps them in the
// verbatim form). Such a path names a place inside the same folders.
bool SameButEndingDotsAndSpaces(const std::wstring& real, const std::wstring& expected) {
  size_t r = 0, e = 0;
  for (;;) {
    const size_t rEnd = std::min(real.find(L'\\', r), real.size());
    const size_t eEnd = std::min(expected.find(L'\\', e), expected.size());
    const size_t rLength = rEnd - r;
    if (rLength > eEnd - e || (rLength == 0 && eEnd > e) ||
        !SamePath(real.substr(r, rLength), expected.substr(e, rLength)) ||
        expected.find_first_not_of(L". ", e + rLength) < eEnd)
      return false;
    if (rEnd == real.size() || eEnd == expected.size()) return rEnd == real.size() && eEnd == expected.size();
    r = rEnd + 1;
    e = eEnd + 1;
  }
}

// An object opened at verbatim must be that very path: no link was followed to reach it.
// (A name that lost its ending dots or spaces still names a place inside the same folders.)
bool IsWhereExpected(HANDLE handle, const std::wstring& verbatim) {
  const std::wstring real = RealPath(handle, verbatim);
  return SamePath(real, verbatim) || SameButEndingDotsAndSpaces(real, verbatim);
}

std::string Below(const std::string& folder, const std::string& name) {
  return !folder.empty() && folder.back() == '\\' ? folder + name : folder + "\\" + name;
}

// Makes the folder at path with every missing folder above it, as `xcopy /I` does: up from
// path to the first folder that exists, then down again, without recursion (a long path may
// hold thousands of missing folders).
bool MakeFolders(const std::wstring& path) {
  const auto make = [&path](size_t length) {
    return CreateDirectoryW(path.substr(0, length).c_str(), nullptr) || GetLastError() == ERROR_ALREADY_EXISTS;
  };
  std::vector<size_t> missing;  // lengths of the folders to make, deepest first
  for (size_t length = path.size(); !make(length);) {
    const size_t slash = length > 1 ? path.find_last_of(L"\\/", length - 1) : std::wstring::npos;
    if (GetLastError() != ERROR_PATH_NOT_FOUND || slash == std::wstring::npos || slash == 0) return false;
    missing.push_back(length);
    length = slash;
  }
  for (auto length = missing.rbegin(); length != missing.rend(); ++length)
    if (!make(*length)) return false;
  return true;
}

// Whether path is a device (NUL, a console, a port) or a pipe: it opens, but as no folder,
// and the system's reasons for what then fails ("Invalid parameter") do not say so.
bool IsDevice(const std::wstring& path) {
  const ScopedHandle opened(CreateFileW(path.c_str(), 0, kShareAll, nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS,
                                        nullptr));
  return opened.valid() && GetFileType(opened.get()) != FILE_TYPE_DISK;
}

}  // namespace

bool DestinationFolder::Open(const std::string& path, bool create, std::string& error) {
  const std::wstring wide = EntryPath(path);
  m_existed = GetFileAttributesW(wide.c_str()) != INVALID_FILE_ATTRIBUTES;
  if (IsDevice(wide)) {
    error = path + ": not a folder (a device)";
    return false;
  }
  if (create && !MakeFolders(wide)) {
    error = Reason(path);
    return false;
  }
  ScopedHandle folder(CreateFileW(wide.c_str(), FILE_READ_ATTRIBUTES, kShareAll, nullptr, OPEN_EXISTING,
                                  FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  BY_HANDLE_FILE_INFORMATION information;
  if (!folder.valid() || !GetFileInformationByHandle(folder.get(), &information)) {
    error = Reason(path);
    return false;
  }
  if ((information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
    error = path + ": not a folder";
    return false;
  }
  auto handle = std::make_shared<Handle>();
  handle->verbatim = RealPath(folder.get(), wide);
  if (SameButEndingDotsAndSpaces(handle->verbatim, wide)) handle->verbatim = wide;  // (Wine)
  if (handle->verbatim.empty()) {
    error = Reason(path);
    return false;
  }
  if (handle->verbatim.back() == L'\\') handle->verbatim.pop_back();  // a drive root
  m_handle = std::move(handle);
  m_path = path;
  return true;
}

bool DestinationFolder::OpenChild(const std::string& name, bool create, DestinationFolder& child,
                                  std::string& error) const {
  const std::string shown = Below(m_path, name);
  const std::wstring verbatim = m_handle->verbatim + L"\\" + Wide(name);
  const bool made = create && CreateDirectoryW(verbatim.c_str(), nullptr);
  if (create && !made && GetLastError() != ERROR_ALREADY_EXISTS) {
    error = GetLastError() == ERROR_INVALID_NAME
                ? shown + ": a name this system cannot create: " + SystemMessage(ERROR_INVALID_NAME)
                : Reason(shown);
    return false;
  }
  ScopedHandle folder(CreateFileW(verbatim.c_str(), FILE_READ_ATTRIBUTES, kShareAll, nullptr, OPEN_EXISTING,
                                  FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
  BY_HANDLE_FILE_INFORMATION information;
  if (!folder.valid() || !GetFileInformationByHandle(folder.get(), &information)) {
    error = Reason(shown);
    return false;
  }
  if ((information.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 || !IsWhereExpected(folder.get(), verbatim)) {
    error = shown + ": exists and is a link or junction (a link there is not followed)";
    return false;
  }
  if ((information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
    error = shown + ": exists and is not a folder";
    return false;
  }
  auto handle = std::make_shared<Handle>();
  handle->verbatim = verbatim;
  child.m_handle = std::move(handle);
  child.m_path = shown;
  child.m_existed = !made;
  return true;
}

bool DestinationFolder::SyncFileSystem(std::string&) const { return true; }

std::vector<std::string> DestinationFolder::Leftovers() const {
  std::vector<std::string> names;
  WIN32_FIND_DATAW found;
  const HANDLE search = FindFirstFileW((m_handle->verbatim + L"\\*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return names;
  do {
    const std::string name = Narrow(found.cFileName);
    if (IsTemporaryName(name)) names.push_back(name);
  } while (FindNextFileW(search, &found));
  FindClose(search);
  return names;
}

bool DestinationFolder::FoldsCase() const {
  // What the system says of a folder that tells case apart; without an answer (Wine, older
  // systems) names are folded, as Windows' file systems do by default.
  struct {
    ULONG flags;
  } caseInfo = {};
  constexpr ULONG kCaseSensitiveFolder = 0x1;
  ScopedHandle folder(CreateFileW(m_handle->verbatim.c_str(), FILE_READ_ATTRIBUTES, kShareAll, nullptr, OPEN_EXISTING,
                                  FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  return !folder.valid() ||
         !GetFileInformationByHandleEx(folder.get(), FileCaseSensitiveInfo, &caseInfo, sizeof caseInfo) ||
         (caseInfo.flags & kCaseSensitiveFolder) == 0;
}

bool DestinationFolder::SetModificationTime(int64_t modified, std::string& error) const {
  ScopedHandle folder(CreateFileW(m_handle->verbatim.c_str(), FILE_WRITE_ATTRIBUTES, kShareAll, nullptr,
                                  OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT,
                                  nullptr));
  if (!folder.valid()) {
    error = Reason(m_path);
    return false;
  }
  if (!IsWhereExpected(folder.get(), m_handle->verbatim)) {
    error = m_path + ": no longer the folder that was made (a link there is not followed)";
    return false;
  }
  const FILETIME time = ToFileTime(modified);
  if (SetFileTime(folder.get(), nullptr, nullptr, &time)) return true;
  error = Reason(m_path);
  return false;
}

OutputFile::~OutputFile() { Discard(); }

std::string OutputFile::Named() const { return m_inPlace ? m_final : Below(m_folder.m_path, m_final); }

std::string OutputFile::Written() const {
  return m_inPlace ? m_final : Narrow((m_folder.m_handle->verbatim + L"\\" + Wide(m_temporary)).c_str());
}

void OutputFile::Discard() {
  if (m_handle != -1) {
    CloseHandle(AsHandle(m_handle));
    m_handle = -1;
  }
  if (!m_temporary.empty()) {
    const std::string written = Written();
    DeleteFileW(Wide(written).c_str());
    ForgetTemporary(written);
  }
  m_temporary.clear();
  m_inPlace = false;
  m_keepHoles = false;
  m_length = 0;
  m_endsInHole = false;
}

bool OutputFile::Create(const DestinationFolder& folder, const std::string& name, std::string& error) {
  Discard();
  m_folder = folder;
  m_final = name;
  // A file the user marked read-only is kept, as a copy that is not told to replace such
  // files keeps it.
  const DWORD existing = GetFileAttributesW((folder.m_handle->verbatim + L"\\" + Wide(name)).c_str());
  if (existing != INVALID_FILE_ATTRIBUTES && (existing & FILE_ATTRIBUTE_READONLY) != 0 &&
      (existing & FILE_ATTRIBUTE_DIRECTORY) == 0) {
    error = Below(folder.m_path, name) + ": exists with the read-only attribute; kept, not replaced";
    return false;
  }
  const std::string temporary = TemporaryName(name, GetCurrentProcessId());
  const std::string shown = Below(folder.m_path, name);
  const std::wstring verbatim = folder.m_handle->verbatim + L"\\" + Wide(temporary);
  DeleteFileW(verbatim.c_str());  // a leftover, or a link planted there: the link itself goes
  // Shared for deletion only: an interruption removes the file while it is still open.
  HANDLE file = CreateFileW(verbatim.c_str(), GENERIC_WRITE, FILE_SHARE_DELETE, nullptr, CREATE_NEW,
                            FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN | FILE_FLAG_OPEN_REPARSE_POINT,
                            nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    error = GetLastError() == ERROR_INVALID_NAME
                ? shown + ": a name this system cannot create: " + SystemMessage(ERROR_INVALID_NAME)
                : Reason(shown);
    return false;
  }
  m_handle = reinterpret_cast<intptr_t>(file);
  m_temporary = temporary;
  RememberTemporary(Written());
  if (!IsWhereExpected(file, verbatim)) {
    error = shown + ": not created inside its folder";
    Discard();
    return false;
  }
  return true;
}

// The file is marked sparse first: a file system that keeps holes (NTFS) then keeps the
// skipped blocks as holes; one that does not fills them with zeros.
void OutputFile::KeepHoles() {
  if (m_inPlace) return;
  DWORD returned = 0;
  DeviceIoControl(AsHandle(m_handle), FSCTL_SET_SPARSE, nullptr, 0, nullptr, 0, &returned, nullptr);
  m_keepHoles = true;
}

bool OutputFile::SkipHole(size_t count, std::string& error) {
  LARGE_INTEGER distance;
  distance.QuadPart = static_cast<LONGLONG>(count);
  if (SetFilePointerEx(AsHandle(m_handle), distance, nullptr, FILE_CURRENT)) return true;
  error = Reason(Named());
  return false;
}

bool OutputFile::WriteAll(const char* bytes, size_t count, std::string& error) {
  m_length += count;
  while (count > 0) {
    const DWORD chunk = count > 0x40000000u ? 0x40000000u : static_cast<DWORD>(count);
    DWORD written = 0;
    if (!WriteFile(AsHandle(m_handle), bytes, chunk, &written, nullptr)) {
      error = Reason(Named());
      return false;
    }
    bytes += written;
    count -= written;
  }
  return true;
}

bool OutputFile::Close(std::optional<int64_t> modified, bool sync, std::string& error) {
  const std::string shown = Named();
  // A file that ends in skipped zeros gets its length here (the skipped part reads as zeros).
  if (m_endsInHole && !SetEndOfFile(AsHandle(m_handle))) {
    error = Reason(shown);
    return false;
  }
  const FILETIME time = ToFileTime(modified.value_or(0));
  if (modified && !m_inPlace && !SetFileTime(AsHandle(m_handle), nullptr, nullptr, &time)) {
    error = Reason(shown);
    return false;
  }
  // On the disk before it takes the final name: after a crash the name holds the whole
  // content or the earlier file. A console or pipe written in place has nothing to flush.
  if (sync && !FlushFileBuffers(AsHandle(m_handle)) && !m_inPlace) {
    error = Reason(shown);
    return false;
  }
  HANDLE file = AsHandle(m_handle);
  m_handle = -1;
  if (!CloseHandle(file)) {
    error = Reason(shown);
    return false;
  }
  return true;
}

bool OutputFile::Rename(std::string& error) {
  if (m_inPlace) return true;
  const std::wstring& folder = m_folder.m_handle->verbatim;
  if (!MoveFileExW((folder + L"\\" + Wide(m_temporary)).c_str(), (folder + L"\\" + Wide(m_final)).c_str(),
                   MOVEFILE_REPLACE_EXISTING)) {
    error = Reason(Below(m_folder.m_path, m_final));
    return false;
  }
  ForgetTemporary(Written());
  m_temporary.clear();
  return true;
}

}  // namespace vexafs::os
