// The floor of a folder walk on Win32: what a program that only lists costs. Every folder is
// read once with FindFirstFileExW (basic information, large fetches); every entry costs its
// three time stamps turned into local time and one line (size, modified, accessed, created,
// path) in the output file. Folders are followed as the search reports them, links included,
// up to a depth that no real tree reaches (a link back up the tree ends there).
//
// With --read, every file is also read whole (sequential scan, 1 MiB reads): the floor of a
// walk that checks content, against which validate is measured.
//
// Usage: bench_win32_floor_walker FOLDER OUTPUT [--read]; prints the number of entries.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cwchar>
#include <string>
#include <vector>

namespace {

constexpr int kDeepest = 64;

void ToLocal(const FILETIME& stamp, SYSTEMTIME& local) {
  FILETIME localStamp;
  if (!FileTimeToLocalFileTime(&stamp, &localStamp) || !FileTimeToSystemTime(&localStamp, &local))
    ZeroMemory(&local, sizeof local);
}

class Walker {
 public:
  Walker(FILE* out, bool readFiles)
      : m_out(out), m_readFiles(readFiles), m_name(4 * 32768), m_line(m_name.size() + 128),
        m_content(readFiles ? 1 << 20 : 0) {}

  unsigned long long entries() const { return m_entries; }

  void Walk(std::wstring& folder, int depth) {
    const size_t length = folder.size();
    folder += L"\\*";
    WIN32_FIND_DATAW data;
    const HANDLE search = FindFirstFileExW(folder.c_str(), FindExInfoBasic, &data,
                                           FindExSearchNameMatch, nullptr, FIND_FIRST_EX_LARGE_FETCH);
    folder.resize(length);
    if (search == INVALID_HANDLE_VALUE) return;
    std::vector<std::wstring> subfolders;
    do {
      const wchar_t* name = data.cFileName;
      if (name[0] == L'.' && (name[1] == 0 || (name[1] == L'.' && name[2] == 0))) continue;
      ++m_entries;
      folder += L'\\';
      folder += name;
      Line(data, folder);
      if ((data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
        subfolders.push_back(name);
      else if (m_readFiles)
        Read(folder);
      folder.resize(length);
    } while (FindNextFileW(search, &data));
    FindClose(search);
    if (depth >= kDeepest) return;
    for (const std::wstring& name : subfolders) {
      folder += L'\\';
      folder += name;
      Walk(folder, depth + 1);
      folder.resize(length);
    }
  }

 private:
  void Read(const std::wstring& path) {
    const HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                    OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (file == INVALID_HANDLE_VALUE) return;
    DWORD got = 0;
    while (ReadFile(file, m_content.data(), static_cast<DWORD>(m_content.size()), &got, nullptr) && got > 0) {
    }
    CloseHandle(file);
  }

  void Line(const WIN32_FIND_DATAW& data, const std::wstring& path) {
    SYSTEMTIME modified, accessed, created;
    ToLocal(data.ftLastWriteTime, modified);
    ToLocal(data.ftLastAccessTime, accessed);
    ToLocal(data.ftCreationTime, created);
    const int bytes = WideCharToMultiByte(CP_UTF8, 0, path.c_str(), static_cast<int>(path.size()),
                                          m_name.data(), static_cast<int>(m_name.size()), nullptr, nullptr);
    const unsigned long long size =
        (static_cast<unsigned long long>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
    // Formatted in memory and written with one call: the C library's formatted output to a
    // stream would hand it over one character at a time.
    const int length = std::snprintf(m_line.data(), m_line.size(), "%llu %04u-%02u-%02u %02u:%02u:%02u %04u-%02u-%02u %02u:%02u:%02u "
                        "%04u-%02u-%02u %02u:%02u:%02u %.*s\n",
                 size, modified.wYear, modified.wMonth, modified.wDay, modified.wHour,
                 modified.wMinute, modified.wSecond, accessed.wYear, accessed.wMonth, accessed.wDay,
                 accessed.wHour, accessed.wMinute, accessed.wSecond, created.wYear, created.wMonth,
                 created.wDay, created.wHour, created.wMinute, created.wSecond, bytes > 0 ? bytes : 0,
                 m_name.data());
    if (length > 0)
      std::fwrite(m_line.data(), 1, std::min(static_cast<size_t>(length), m_line.size() - 1), m_out);
  }

  FILE* m_out;
  bool m_readFiles;
  unsigned long long m_entries = 0;
  std::vector<char> m_name;  // the path in UTF-8
  std::vector<char> m_line;  // the line being written
  std::vector<char> m_content;  // a file's content as it is read
};

}  // namespace

int wmain(int argc, wchar_t** argv) {
  const bool readFiles = argc == 4 && std::wcscmp(argv[3], L"--read") == 0;
  if (argc != 3 && !readFiles) {
    std::fprintf(stderr, "usage: bench_win32_floor_walker FOLDER OUTPUT [--read]\n");
    return 2;
  }
  FILE* out = _wfopen(argv[2], L"wb");
  if (out == nullptr) {
    std::fprintf(stderr, "cannot write the output file\n");
    return 1;
  }
  static char buffer[1 << 16];
  std::setvbuf(out, buffer, _IOFBF, sizeof buffer);
  std::wstring folder = argv[1];
  while (folder.size() > 3 && (folder.back() == L'\\' || folder.back() == L'/')) folder.pop_back();
  Walker walker(out, readFiles);
  walker.Walk(folder, 0);
  std::fclose(out);
  std::printf("%llu entries\n", walker.entries());
  return 0;
}
