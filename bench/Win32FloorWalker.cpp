// The floor of a folder walk on Win32: what a program that only lists costs. Every folder is
// read once with FindFirstFileExW (basic information, large fetches); every entry costs its
// three time stamps turned into local time and one line (size, modified, accessed, created,
// path) in the output file. Folders are followed as the search reports them, links included,
// up to a depth that no real tree reaches (a link back up the tree ends there).
//
// With --read, every file is also read whole (sequential scan, 1 MiB reads): the floor of a
// walk that checks content, against which validate is measured.
//
// The same source builds on the native layer, where it is the floor under the layer's slow-share
// wait (FindFirstFileW there: the layer's searches always fetch in large batches).
//
// Usage: bench_win32_floor_walker FOLDER OUTPUT [--read]; prints the number of entries.
#ifdef _WIN32
#include <windows.h>
#else
#include "platform/posix/PosixPath.h"
#include "platform/posix/Win32Files.h"
#include "platform/posix/Win32Time.h"
#endif

#include <algorithm>
#include <cstdio>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

using Text = std::basic_string<WCHAR>;

void AppendAscii(Text& text, const char* ascii) {
  while (*ascii != 0) text += static_cast<WCHAR>(*ascii++);
}

HANDLE FindFirst(const Text& pattern, WIN32_FIND_DATAW& data) {
#ifdef _WIN32
  return FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &data, FindExSearchNameMatch, nullptr,
                          FIND_FIRST_EX_LARGE_FETCH);
#else
  return FindFirstFileW(pattern.c_str(), &data);
#endif
}

// The path in UTF-8 into bytes; its length, or 0 when it does not fit.
int Utf8Of(const Text& path, std::vector<char>& bytes) {
#ifdef _WIN32
  const int length = WideCharToMultiByte(CP_UTF8, 0, path.c_str(), static_cast<int>(path.size()),
                                         bytes.data(), static_cast<int>(bytes.size()), nullptr, nullptr);
  return length > 0 ? length : 0;
#else
  size_t at = 0;
  for (size_t i = 0; i < path.size() && at + 4 <= bytes.size(); ++i) {
    uint32_t c = path[i];
    if (c >= 0xD800 && c < 0xDC00 && i + 1 < path.size() && path[i + 1] >= 0xDC00 && path[i + 1] < 0xE000)
      c = 0x10000 + ((c - 0xD800) << 10) + (path[++i] - 0xDC00);
    if (c < 0x80) {
      bytes[at++] = static_cast<char>(c);
    } else if (c < 0x800) {
      bytes[at++] = static_cast<char>(0xC0 | (c >> 6));
      bytes[at++] = static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      bytes[at++] = static_cast<char>(0xE0 | (c >> 12));
      bytes[at++] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      bytes[at++] = static_cast<char>(0x80 | (c & 0x3F));
    } else {
      bytes[at++] = static_cast<char>(0xF0 | (c >> 18));
      bytes[at++] = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      bytes[at++] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      bytes[at++] = static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return static_cast<int>(at);
#endif
}

constexpr int kDeepest = 64;

void ToLocal(const FILETIME& stamp, SYSTEMTIME& local) {
  FILETIME localStamp;
  if (!FileTimeToLocalFileTime(&stamp, &localStamp) || !FileTimeToSystemTime(&localStamp, &local))
    std::memset(&local, 0, sizeof local);
}

class Walker {
 public:
  Walker(FILE* out, bool readFiles)
      : m_out(out), m_readFiles(readFiles), m_name(4 * 32768), m_line(m_name.size() + 128),
        m_content(readFiles ? 1 << 20 : 0) {}

  unsigned long long entries() const { return m_entries; }

  void Walk(Text& folder, int depth) {
    const size_t length = folder.size();
    AppendAscii(folder, "\\*");
    WIN32_FIND_DATAW data;
    const HANDLE search = FindFirst(folder, data);
    folder.resize(length);
    if (search == INVALID_HANDLE_VALUE) return;
    std::vector<Text> subfolders;
    do {
      const WCHAR* name = data.cFileName;
      if (name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0))) continue;
      ++m_entries;
      folder += '\\';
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
    for (const Text& name : subfolders) {
      folder += '\\';
      folder += name;
      Walk(folder, depth + 1);
      folder.resize(length);
    }
  }

 private:
  void Read(const Text& path) {
    const HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                    OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (file == INVALID_HANDLE_VALUE) return;
    DWORD got = 0;
    while (ReadFile(file, m_content.data(), static_cast<DWORD>(m_content.size()), &got, nullptr) && got > 0) {
    }
    CloseHandle(file);
  }

  void Line(const WIN32_FIND_DATAW& data, const Text& path) {
    SYSTEMTIME modified, accessed, created;
    ToLocal(data.ftLastWriteTime, modified);
    ToLocal(data.ftLastAccessTime, accessed);
    ToLocal(data.ftCreationTime, created);
    const int bytes = Utf8Of(path, m_name);
    const unsigned long long size =
        (static_cast<unsigned long long>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
    // Formatted in memory and written with one call: the C library's formatted output to a
    // stream would hand it over one character at a time.
    const int length = std::snprintf(m_line.data(), m_line.size(), "%llu %04u-%02u-%02u %02u:%02u:%02u %04u-%02u-%02u %02u:%02u:%02u "
                        "%04u-%02u-%02u %02u:%02u:%02u %.*s\n",
                 size, modified.wYear, modified.wMonth, modified.wDay, modified.wHour,
                 modified.wMinute, modified.wSecond, accessed.wYear, accessed.wMonth, accessed.wDay,
                 accessed.wHour, accessed.wMinute, accessed.wSecond, created.wYear, created.wMonth,
                 created.wDay, created.wHour, created.wMinute, created.wSecond, bytes,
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

int Run(Text folder, FILE* out, bool readFiles) {
  if (out == nullptr) {
    std::fprintf(stderr, "cannot write the output file\n");
    return 1;
  }
  static char buffer[1 << 16];
  std::setvbuf(out, buffer, _IOFBF, sizeof buffer);
  while (folder.size() > 3 && (folder.back() == '\\' || folder.back() == '/')) folder.pop_back();
  Walker walker(out, readFiles);
  walker.Walk(folder, 0);
  std::fclose(out);
  std::printf("%llu entries\n", walker.entries());
  return 0;
}

constexpr char kUsage[] = "usage: bench_win32_floor_walker FOLDER OUTPUT [--read]\n";

}  // namespace

#ifdef _WIN32
int wmain(int argc, wchar_t** argv) {
  const bool readFiles = argc == 4 && std::wcscmp(argv[3], L"--read") == 0;
  if (argc != 3 && !readFiles) {
    std::fprintf(stderr, kUsage);
    return 2;
  }
  return Run(argv[1], _wfopen(argv[2], L"wb"), readFiles);
}
#else
// FOLDER is a native path; the walk sees it as the layer shows it, on drive Z:.
int main(int argc, char** argv) {
  const bool readFiles = argc == 4 && std::strcmp(argv[3], "--read") == 0;
  if (argc != 3 && !readFiles) {
    std::fprintf(stderr, kUsage);
    return 2;
  }
  Text folder;
  AppendAscii(folder, "Z:");
  for (char16_t c : vexa::posix::PosixNameToWide(argv[1])) folder += c == '/' ? u'\\' : c;
  return Run(folder, std::fopen(argv[2], "wb"), readFiles);
}
#endif
