// The system's file interfaces in the Windows build: Win32 calls on wide paths.
#include "tools/vexafs/disk/OsAccess.h"
#include "tools/vexafs/disk/windows/SystemCalls.h"

#include <windows.h>
#include <fcntl.h>
#include <io.h>
#include <shellapi.h>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace vexa::host::os {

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

HANDLE AsHandle(intptr_t handle) { return reinterpret_cast<HANDLE>(handle); }

void Fill(DiskEntry& entry, DWORD attributes, DWORD sizeHigh, DWORD sizeLow, const FILETIME& modified) {
  entry.kind = (attributes & FILE_ATTRIBUTE_DIRECTORY) ? Kind::Folder : Kind::File;
  entry.size = static_cast<uint64_t>(sizeHigh) << 32 | sizeLow;
  entry.modified = ToUnixSeconds(modified);
}

}  // namespace

std::string AbsolutePath(const std::string& path) {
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
  // Some entries answer a search of their folder but not an attribute query (under Wine, a
  // link to a device): no ordinary file, described by the search that lists it.
  WIN32_FIND_DATAW found;
  const HANDLE search = FindFirstFileW(EntryPath(path).c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) {
    entry.kind = Kind::Missing;
    return entry;
  }
  FindClose(search);
  Fill(entry, found.dwFileAttributes, found.nFileSizeHigh, found.nFileSizeLow, found.ftLastWriteTime);
  if (entry.kind == Kind::File) entry.kind = Kind::Other;
  return entry;
}

std::string Join(const std::string& folder, const std::string& relative) {
  if (relative.empty()) return folder;
  std::string native = relative;
  for (char& c : native)
    if (c == '/') c = '\\';
  if (!folder.empty() && folder.back() == '\\') return folder + native;
  return folder + "\\" + native;
}

bool ForEachName(const std::string& path, std::string& error, const std::function<void(std::string_view)>& visit) {
  WIN32_FIND_DATAW data;
  HANDLE search = FindFirstFileExW(EntryPath(Join(path, "*")).c_str(), FindExInfoBasic, &data,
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
    visit(Narrow(data.cFileName));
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

InputFile::~InputFile() {
  if (m_handle != -1) CloseHandle(AsHandle(m_handle));
}

bool InputFile::Open(const std::string& path, std::string& error) {
  HANDLE file = CreateFileW(EntryPath(path).c_str(), GENERIC_READ,
                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    error = Reason(path);
    return false;
  }
  m_handle = reinterpret_cast<intptr_t>(file);
  return true;
}

int64_t InputFile::Read(void* buffer, size_t count, std::string& error) {
  DWORD read = 0;
  if (ReadFile(AsHandle(m_handle), buffer, static_cast<DWORD>(count), &read, nullptr)) return read;
  error = SystemMessage(GetLastError());
  return -1;
}

std::vector<std::string> Arguments(int argc, char** argv) {
  int count = 0;
  wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
  if (wide == nullptr) return std::vector<std::string>(argv, argv + argc);
  std::vector<std::string> arguments;
  for (int i = 0; i < count; ++i) arguments.push_back(Narrow(wide[i]));
  LocalFree(wide);
  return arguments;
}

void PrepareStandardStreams() {
  // Output that is not a console is written a block at a time, and the last block at the end,
  // where a failure can still be told (the C runtime keeps no errno for it).
  if (GetFileType(GetStdHandle(STD_OUTPUT_HANDLE)) != FILE_TYPE_CHAR) std::setvbuf(stdout, nullptr, _IOFBF, 64 * 1024);
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
  SetConsoleOutputCP(CP_UTF8);
}

void ClearWriteError() {
  errno = 0;
  SetLastError(ERROR_SUCCESS);
}

// The C runtime leaves errno unset when the system refuses a write: the system's code is
// worded as the C library words its equivalent.
std::string LastWriteError() {
  if (errno != 0) return std::strerror(errno);
  DWORD code = GetLastError();
  DWORD written = 0;
  if (code == ERROR_SUCCESS && !WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), "", 0, &written, nullptr))
    code = GetLastError();
  switch (code) {
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL: return std::strerror(ENOSPC);
    case ERROR_INVALID_HANDLE: return std::strerror(EBADF);
    case ERROR_BROKEN_PIPE:
    case ERROR_NO_DATA: return std::strerror(EPIPE);
    case ERROR_SUCCESS: return std::strerror(EIO);
    default: return SystemMessage(code);
  }
}

bool StandardErrorIsTerminal() {
  DWORD mode = 0;
  return GetConsoleMode(GetStdHandle(STD_ERROR_HANDLE), &mode) != 0;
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

}  // namespace vexa::host::os
