// The system's file interfaces in the Windows build: Win32 calls on wide paths.
#include "tools/vexafs/disk/OsAccess.h"
#include "tools/vexafs/disk/windows/SystemCalls.h"

#include <windows.h>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace vexafs::os {

namespace {

// 100-nanosecond intervals between 1601-01-01 and 1970-01-01.
constexpr int64_t kEpochOffset = 116444736000000000LL;
constexpr int64_t kTicksPerSecond = 10000000LL;

}  // namespace

std::wstring EntryPath(const std::string& path) {
  std::wstring wide = Wide(path);
  const bool drivePath = wide.size() >= 3 && wide[1] == L':' && (wide[2] == L'\\' || wide[2] == L'/');
  if (!drivePath) return wide;
  for (wchar_t& c : wide)
    if (c == L'/') c = L'\\';
  return L"\\\\?\\" + wide;
}

std::wstring RealPath(HANDLE handle) {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD n = GetFinalPathNameByHandleW(handle, &path[0], static_cast<DWORD>(path.size()),
                                              FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
    if (n == 0) return std::wstring();
    if (n < path.size()) {
      path.resize(n);
      return path;
    }
    path.resize(n + 1);
  }
}

std::string Reason(const std::string& path) { return path + ": " + SystemMessage(GetLastError()); }

int64_t ToUnixSeconds(const FILETIME& time) {
  const int64_t ticks = (static_cast<int64_t>(time.dwHighDateTime) << 32 | time.dwLowDateTime) - kEpochOffset;
  return ticks >= 0 ? ticks / kTicksPerSecond : -((-ticks + kTicksPerSecond - 1) / kTicksPerSecond);
}

FILETIME ToFileTime(int64_t seconds) {
  const uint64_t ticks = static_cast<uint64_t>(seconds * kTicksPerSecond + kEpochOffset);
  FILETIME time;
  time.dwLowDateTime = static_cast<DWORD>(ticks);
  time.dwHighDateTime = static_cast<DWORD>(ticks >> 32);
  return time;
}

namespace {

void Fill(DiskEntry& entry, DWORD attributes, DWORD sizeHigh, DWORD sizeLow, const FILETIME& modified) {
  entry.kind = (attributes & FILE_ATTRIBUTE_DIRECTORY) ? Kind::Folder : Kind::File;
  entry.size = static_cast<uint64_t>(sizeHigh) << 32 | sizeLow;
  entry.modified = ToUnixSeconds(modified);
}

}  // namespace

std::string AbsolutePath(const std::string& path) {
  // A verbatim path (\\?\...) is absolute and names exactly what it says: the system's
  // folding (Wine drops the dots and spaces that end its names) is not applied to it.
  if (path.compare(0, 4, "\\\\?\\") == 0) return path;
  const std::wstring wide = Wide(path);
  const DWORD n = GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
  if (n == 0) return path;
  std::wstring full(n, L'\0');
  const DWORD written = GetFullPathNameW(wide.c_str(), n, &full[0], nullptr);
  full.resize(written);
  while (full.size() > 3 && (full.back() == L'\\' || full.back() == L'/')) full.pop_back();
  return Narrow(full.c_str());
}

Kind KindOf(const std::string& path) { return Describe(path).kind; }

bool RemoveFile(const std::string& path) { return DeleteFileW(Wide(path).c_str()) != 0; }

DiskEntry Describe(const std::string& path) {
  DiskEntry entry;
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (GetFileAttributesExW(EntryPath(path).c_str(), GetFileExInfoStandard, &data)) {
    Fill(entry, data.dwFileAttributes, data.nFileSizeHigh, data.nFileSizeLow, data.ftLastWriteTime);
    return entry;
  }
  // Some entries answer a search of their folder but not an attribute query: under Wine, a
  // link to a device (no ordinary file), and a name the system cannot hold that has no short
  // name (a control character), described by the search that lists it as what it is.
  const bool invalidName = GetLastError() == ERROR_INVALID_NAME;
  WIN32_FIND_DATAW found;
  const HANDLE search = FindFirstFileW(EntryPath(path).c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) {
    entry.kind = Kind::Missing;
    return entry;
  }
  FindClose(search);
  Fill(entry, found.dwFileAttributes, found.nFileSizeHigh, found.nFileSizeLow, found.ftLastWriteTime);
  if (entry.kind == Kind::File && !invalidName) entry.kind = Kind::Other;
  return entry;
}

namespace {

FileStamp StampOfFields(DWORD attributes, DWORD sizeHigh, DWORD sizeLow, const FILETIME& modified) {
  FileStamp stamp;
  stamp.size = static_cast<uint64_t>(sizeHigh) << 32 | sizeLow;
  stamp.modified = static_cast<int64_t>(static_cast<uint64_t>(modified.dwHighDateTime) << 32 | modified.dwLowDateTime);
  stamp.sparse = (attributes & FILE_ATTRIBUTE_SPARSE_FILE) != 0;
  return stamp;
}

}  // namespace

std::optional<FileStamp> StampOf(const std::string& path) {
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!GetFileAttributesExW(EntryPath(path).c_str(), GetFileExInfoStandard, &data)) return std::nullopt;
  return StampOfFields(data.dwFileAttributes, data.nFileSizeHigh, data.nFileSizeLow, data.ftLastWriteTime);
}

std::string SpecialKindName(const std::string& path) {
  return Describe(path).kind == Kind::Other ? "a device, FIFO or socket" : std::string();
}

std::string Join(const std::string& folder, const std::string& relative) {
  if (relative.empty()) return folder;
  std::string native = relative;
  for (char& c : native)
    if (c == '/') c = '\\';
  if (!folder.empty() && folder.back() == '\\') return folder + native;
  return folder + "\\" + native;
}

namespace {

// The name by which a listed entry is reached: a name the system cannot hold (Wine lists
// POSIX names with < > " | ? * as they are) is reached by its short name, as the plug-in
// shows it.
std::wstring ReachableName(const std::string& folder, const WIN32_FIND_DATAW& data) {
  const std::wstring name = data.cFileName;
  const bool forbidden = name.find_first_of(L"<>\"|?*") != std::wstring::npos ||
                         std::any_of(name.begin(), name.end(), [](wchar_t c) { return c < 32; });
  if (!forbidden || data.cAlternateFileName[0] == 0) return name;
  const std::wstring path = EntryPath(folder) + L"\\" + name;
  if (GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES || GetLastError() != ERROR_INVALID_NAME) return name;
  return data.cAlternateFileName;
}

}  // namespace

bool ForEachName(const std::string& path, std::string& error, const std::function<void(std::string_view)>& visit) {
  WIN32_FIND_DATAW data;
  HANDLE search = FindFirstFileExW(EntryPath(Join(path, "*")).c_str(), FindExInfoStandard, &data,
                                   FindExSearchNameMatch, nullptr, FIND_FIRST_EX_LARGE_FETCH);
  if (search == INVALID_HANDLE_VALUE) {
    error = Reason(path);
    return false;
  }
  do {
    const std::wstring name = data.cFileName;
    if (name == L"." || name == L"..") continue;
    // A name holding a separator (a POSIX name that Wine lists as it is) is reached by no
    // Windows path; the plug-in cannot show it either.
    if (name.find_first_of(L"\\/") != std::wstring::npos) continue;
    visit(Narrow(ReachableName(path, data).c_str()));
  } while (FindNextFileW(search, &data));
  const DWORD last = GetLastError();
  FindClose(search);
  if (last != ERROR_NO_MORE_FILES) {
    SetLastError(last);
    error = Reason(path);
    return false;
  }
  return true;
}

bool CanList(const std::string& path, std::string& reason) {
  WIN32_FIND_DATAW data;
  HANDLE search = FindFirstFileExW(EntryPath(Join(path, "*")).c_str(), FindExInfoStandard, &data,
                                   FindExSearchNameMatch, nullptr, 0);
  if (search == INVALID_HANDLE_VALUE) {
    const DWORD error = GetLastError();
    if (error == ERROR_FILE_NOT_FOUND) return true;  // nothing in it, not even "."
    reason = SystemMessage(error);
    return false;
  }
  DWORD error = ERROR_SUCCESS;
  for (;;) {
    const std::wstring name = data.cFileName;
    if (name != L"." && name != L"..") {
      if (GetFileAttributesW(EntryPath(Join(path, Narrow(data.cFileName))).c_str()) == INVALID_FILE_ATTRIBUTES &&
          GetLastError() == ERROR_ACCESS_DENIED)
        error = ERROR_ACCESS_DENIED;
      break;
    }
    if (!FindNextFileW(search, &data)) {
      if (GetLastError() != ERROR_NO_MORE_FILES) error = GetLastError();
      break;
    }
  }
  FindClose(search);
  if (error != ERROR_SUCCESS) reason = SystemMessage(error);
  return error == ERROR_SUCCESS;
}

size_t SystemPathLength(const std::string& path) { return Wide(path).size(); }

InputFile::~InputFile() {
  if (m_handle != -1) CloseHandle(AsHandle(m_handle));
}

namespace {

HANDLE OpenForReading(const std::string& path) {
  return CreateFileW(EntryPath(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                     nullptr, OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
}

// The reason an open failed with code: the system's message, after what it means to the user
// where the system's own words do not say (a file another program holds without sharing).
std::string OpenFailure(DWORD code) {
  if (code == ERROR_SHARING_VIOLATION || code == ERROR_LOCK_VIOLATION)
    return "the file is being used by another program (" + SystemMessage(code) + ")";
  return SystemMessage(code);
}

}  // namespace

bool InputFile::Open(const std::string& path, std::string& error) {
  HANDLE file = OpenForReading(path);
  if (file == INVALID_HANDLE_VALUE) {
    error = path + ": " + OpenFailure(GetLastError());
    return false;
  }
  m_handle = reinterpret_cast<intptr_t>(file);
  return true;
}

std::string OpenProblem(const std::string& path) {
  HANDLE file = OpenForReading(path);
  if (file == INVALID_HANDLE_VALUE) return OpenFailure(GetLastError());
  CloseHandle(file);
  return std::string();
}

int64_t InputFile::Read(void* buffer, size_t count, std::string& error) {
  DWORD read = 0;
  if (ReadFile(AsHandle(m_handle), buffer, static_cast<DWORD>(count), &read, nullptr)) return read;
  error = SystemMessage(GetLastError());
  return -1;
}

// From the basic and the standard information: unlike GetFileInformationByHandle, neither asks
// for the volume's serial number, which Wine answers through its mount manager in another
// process, twice for every file checked.
std::optional<FileStamp> InputFile::Stamp() const {
  FILE_BASIC_INFO basic;
  FILE_STANDARD_INFO standard;
  if (!GetFileInformationByHandleEx(AsHandle(m_handle), FileBasicInfo, &basic, sizeof basic) ||
      !GetFileInformationByHandleEx(AsHandle(m_handle), FileStandardInfo, &standard, sizeof standard))
    return std::nullopt;
  const FILETIME modified{static_cast<DWORD>(basic.LastWriteTime.LowPart),
                          static_cast<DWORD>(basic.LastWriteTime.HighPart)};
  return StampOfFields(basic.FileAttributes, static_cast<DWORD>(standard.EndOfFile.HighPart),
                       standard.EndOfFile.LowPart, modified);
}

namespace {

bool IsBlank(wchar_t c) { return c == L' ' || c == L'\t'; }

}  // namespace

// The command line split as cmd users write it. The C runtime's rules take a backslash before
// a quote as an escaped quote, so "C:\My Folder\" would become C:\My Folder" and swallow the
// next argument; no argument of this tool can hold a quote (no Windows path can), so every
// quote only groups, and every backslash is itself.
std::vector<std::string> Arguments(int, char**) {
  const wchar_t* line = GetCommandLineW();
  std::vector<std::string> arguments;
  // The program's name: up to the closing quote, or to the first blank.
  std::wstring argument;
  if (*line == L'"') {
    for (++line; *line != 0 && *line != L'"'; ++line) argument += *line;
    if (*line == L'"') ++line;
  } else {
    for (; *line != 0 && !IsBlank(*line); ++line) argument += *line;
  }
  arguments.push_back(Narrow(argument.c_str()));
  for (;;) {
    while (IsBlank(*line)) ++line;
    if (*line == 0) break;
    argument.clear();
    bool quoted = false;
    for (; *line != 0 && (quoted || !IsBlank(*line)); ++line) {
      if (*line == L'"')
        quoted = !quoted;
      else
        argument += *line;
    }
    arguments.push_back(Narrow(argument.c_str()));
  }
  return arguments;
}

void PrepareLocalZone() {}  // the C runtime reads its zone once

std::string ExecutableFolder() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD n = GetModuleFileNameW(nullptr, &path[0], static_cast<DWORD>(path.size()));
    if (n == 0) return ".";
    if (n < path.size()) {
      path.resize(n);
      break;
    }
    path.resize(path.size() * 2);
  }
  const size_t slash = path.find_last_of(L"\\/");
  return slash == std::wstring::npos ? std::string(".") : Narrow(path.substr(0, slash).c_str());
}

}  // namespace vexafs::os
