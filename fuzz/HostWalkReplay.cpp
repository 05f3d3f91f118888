// The host-walk fuzz target's corpus replayed against the shipped DLL (Windows build, under
// Wine): every input walks the tree through the seven exports and the host interfaces, with
// the same checks as the fuzz target (a broken promise aborts, naming the input first).
// Usage: host_walk_replay PLUGIN.dll TREE CORPUS   (TREE made by host_walk_tree.sh)
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>
#include "contract/VexaPluginExports.h"
#include "fuzz/HostWalk.h"

namespace {

std::wstring FullPath(const std::wstring& path) {
  wchar_t buffer[32768];
  const DWORD length = GetFullPathNameW(path.c_str(), 32768, buffer, nullptr);
  return length > 0 && length < 32768 ? std::wstring(buffer, length) : std::wstring();
}

bool StartsWithFolder(const std::wstring& path, const std::wstring& folder) {
  if (path.size() < folder.size() || CompareStringOrdinal(path.c_str(), static_cast<int>(folder.size()), folder.c_str(),
                                                          static_cast<int>(folder.size()), TRUE) != CSTR_EQUAL)
    return false;
  return path.size() == folder.size() || path[folder.size()] == L'\\';
}

// The fixture's folder (the tree's parent) holds the mount when the path, resolved as the
// system resolves it, lies in it. (A host cannot ask the DLL for a root's full path.)
WalkFixture Fixture(const std::wstring& tree) {
  WalkFixture fixture;
  fixture.win32Tree = FullPath(tree);
  const std::wstring base = fixture.win32Tree.substr(0, fixture.win32Tree.rfind(L'\\'));
  // The same place in POSIX form, which the system reads on the current drive.
  for (const wchar_t c : fixture.win32Tree.substr(2)) fixture.posixTree += c == L'\\' ? L'/' : c;
  // Up from the working directory to its drive's root, then down to the tree.
  const std::wstring current = FullPath(L".");
  for (size_t i = 3; i < current.size(); ++i)
    if (current[i] == L'\\' || i + 1 == current.size()) fixture.relativeTree += L"..\\";
  fixture.relativeTree += fixture.win32Tree.substr(3);
  fixture.inside = [base](IVexaFileSystemEntry*, const WalkText& path) {
    std::wstring full = FullPath(path);
    if (full.rfind(L"\\\\?\\", 0) == 0) full.erase(0, 4);
    return StartsWithFolder(full, base);
  };
  return fixture;
}

std::vector<std::wstring> CorpusFiles(const std::wstring& corpus) {
  std::vector<std::wstring> files;
  WIN32_FIND_DATAW data;
  const HANDLE search = FindFirstFileW((corpus + L"\\*").c_str(), &data);
  if (search == INVALID_HANDLE_VALUE) return files;
  do {
    if ((data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) files.push_back(corpus + L"\\" + data.cFileName);
  } while (FindNextFileW(search, &data));
  FindClose(search);
  std::sort(files.begin(), files.end());
  return files;
}

bool ReadWhole(const std::wstring& path, std::vector<uint8_t>& bytes) {
  const HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  LARGE_INTEGER size;
  bool ok = GetFileSizeEx(file, &size) != 0 && size.QuadPart < (64 << 20);
  DWORD read = 0;
  if (ok) {
    bytes.resize(static_cast<size_t>(size.QuadPart));
    ok = bytes.empty() || (ReadFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr) != 0 &&
                           read == bytes.size());
  }
  CloseHandle(file);
  return ok;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: host_walk_replay PLUGIN.dll TREE CORPUS\n");
    return 2;
  }
  const HMODULE plugin = LoadLibraryW(argv[1]);
  const auto create = plugin == nullptr ? nullptr
                                        : reinterpret_cast<VexaCreateDriverFunction*>(
                                              reinterpret_cast<void*>(GetProcAddress(plugin, "VexaFileSystemDriver_Create")));
  if (create == nullptr) {
    std::fprintf(stderr, "host_walk_replay: cannot load the plug-in (error %lu)\n", GetLastError());
    return 1;
  }
  const WalkFixture fixture = Fixture(argv[2]);
  const std::vector<std::wstring> files = CorpusFiles(argv[3]);
  if (files.empty()) {
    std::fprintf(stderr, "host_walk_replay: no inputs in the corpus\n");
    return 1;
  }
  for (const std::wstring& file : files) {
    std::vector<uint8_t> bytes;
    std::fprintf(stderr, "%ls\n", file.c_str());
    if (!ReadWhole(file, bytes)) {
      std::fprintf(stderr, "host_walk_replay: cannot read the input\n");
      return 1;
    }
    IVexaMediumDriver* driver = create();
    if (driver == nullptr) return 1;
    WalkOnce(driver, fixture, bytes.data(), bytes.size());
  }
  std::printf("%u inputs replayed\n", static_cast<unsigned>(files.size()));
  return 0;
}
