/*
 * Gives tests a scratch folder and turns text and paths between the UTF-16 Win32 form and the form
 * std::filesystem takes. A TempDir holds its folder in both: the constructor creates the native
 * path and derives the Win32 one from it. Join extends the Win32 form, while MakeDir, WriteFile,
 * ReadFile and Exists reach the disk through Native. The destructor empties the tree with the
 * platform's own RemoveTree, which reports no errors.
 */
#include "tests/support/TestSupport.h"

#include <atomic>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <system_error>
#include "conversions/TextConversion.h"

#if defined(_WIN32)
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace vexa::test {

std::string ToUtf8(const wchar16* text) { return conversions::Utf8(text); }
std::string ToUtf8(const WString& text) { return conversions::Utf8(text); }
WString FromUtf8(const std::string& text) { return conversions::Utf16(text); }

std::filesystem::path NativePath(const WString& win32Path) {
#if defined(_WIN32)
  return std::filesystem::path(std::wstring(win32Path.begin(), win32Path.end()));
#else
  // Z:\a\b -> /a/b (the native layer's one drive is the POSIX root).
  std::string utf8 = ToUtf8(win32Path);
  // Only drive Z is dropped; any other prefix stays, so "C:\a" becomes "C:/a".
  if (utf8.size() >= 2 && (utf8[0] == 'Z' || utf8[0] == 'z') && utf8[1] == ':') utf8.erase(0, 2);
  for (char& c : utf8)
    if (c == '\\') c = '/';
  return std::filesystem::path(utf8);
#endif
}

namespace {

WString ToWin32(const std::filesystem::path& native) {
#if defined(_WIN32)
  const std::wstring w = native.wstring();
  return WString(w.begin(), w.end());
#else
  // Needs an absolute path: "/tmp/x" gives "Z:\tmp\x", but "tmp" would give "Z:tmp", so the
  // constructor calls absolute() first.
  WString path = W16("Z:") + FromUtf8(native.string());
  for (wchar16& c : path)
    if (c == '/') c = '\\';
  return path;
#endif
}

std::filesystem::path SystemTemp() {
#if defined(_WIN32)
  wchar_t buffer[MAX_PATH + 1] = {};
  GetTempPathW(MAX_PATH, buffer);
  return std::filesystem::path(buffer);
#else
  const char* tmp = getenv("TMPDIR");
  // A TMPDIR that is set but empty counts as unset.
  return std::filesystem::path(tmp != nullptr && *tmp != 0 ? tmp : "/tmp");
#endif
}

int ProcessId() {
#if defined(_WIN32)
  return static_cast<int>(GetCurrentProcessId());
#else
  return static_cast<int>(getpid());
#endif
}

// Atomic, so folders made on several threads of one process still get different numbers.
std::atomic<int> g_counter{0};

}  // namespace

TempDir::TempDir() {
  const std::filesystem::path base = std::filesystem::absolute(SystemTemp());
  for (;;) {
    std::ostringstream name;
    name << "vexa-test-" << ProcessId() << "-" << g_counter++;
    m_native = base / name.str();
    std::error_code error;
    // False without an error means the folder already exists, perhaps left by an earlier process
    // with the same id, so the next number is tried. A real error must throw, or the loop could go
    // on forever.
    if (std::filesystem::create_directory(m_native, error)) break;
    if (error) throw std::runtime_error("cannot create " + m_native.string() + ": " + error.message());
  }
  m_win32Path = ToWin32(m_native);
}

namespace {

#if defined(_WIN32)
// Removes a folder's contents and the folder through the Win32 API. Links (reparse points) are
// removed themselves and never followed, so a link out of the scratch folder or a link loop
// cannot make the clean-up reach anything else. Read-only entries are made writable first.
void RemoveTree(const std::wstring& folder) {
  WIN32_FIND_DATAW data;
  const HANDLE search = FindFirstFileW((folder + L"\\*").c_str(), &data);
  if (search != INVALID_HANDLE_VALUE) {
    do {
      const std::wstring name = data.cFileName;
      // Following ".." would carry the recursion up into the parent folder.
      if (name == L"." || name == L"..") continue;
      const std::wstring path = folder + L"\\" + name;
      SetFileAttributesW(path.c_str(), data.dwFileAttributes & ~FILE_ATTRIBUTE_READONLY &
                                           ~FILE_ATTRIBUTE_DIRECTORY & ~FILE_ATTRIBUTE_REPARSE_POINT);
      const bool folderEntry = (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
      const bool link = (data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
      // A real folder is emptied first; a link to a folder goes through RemoveDirectoryW, which
      // removes the link alone; everything else goes to DeleteFileW.
      if (folderEntry && !link) {
        RemoveTree(path);
      } else if (!(folderEntry && RemoveDirectoryW(path.c_str()))) {
        DeleteFileW(path.c_str());
      }
    } while (FindNextFileW(search, &data));
    // The open search holds the folder, so it is closed before the folder is removed.
    FindClose(search);
  }
  RemoveDirectoryW(folder.c_str());
}
#else
// std::filesystem works on lstat here: links are removed, never followed.
void RemoveTree(const std::filesystem::path& folder) {
  std::error_code error;
  // Rights are added to an entry before increment() descends into it, so a folder made unreadable
  // by a test can still be listed.
  for (auto it = std::filesystem::recursive_directory_iterator(folder, error);
       !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
    std::error_code ignored;
    // permissions() follows links and would change the target, possibly outside the scratch
    // folder.
    if (!it->is_symlink(ignored))
      std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                   std::filesystem::perm_options::add, ignored);
  }
  std::filesystem::remove_all(folder, error);
}
#endif

}  // namespace

TempDir::~TempDir() {
#if defined(_WIN32)
  RemoveTree(std::wstring(m_win32Path.begin(), m_win32Path.end()));
#else
  RemoveTree(m_native);
#endif
}

WString TempDir::Join(const WString& relative) const { return m_win32Path + W16("\\") + relative; }

std::filesystem::path TempDir::Native(const WString& relative) const {
  // Appending an empty path would leave a trailing separator.
  if (relative.empty()) return m_native;
  // The text must not start with a separator: "\x" becomes "/x", and the / operator then discards
  // m_native.
  WString copy = relative;
  for (wchar16& c : copy)
    if (c == '\\') c = '/';
#if defined(_WIN32)
  return m_native / std::filesystem::path(std::wstring(copy.begin(), copy.end()));
#else
  return m_native / ToUtf8(copy);
#endif
}

void TempDir::MakeDir(const WString& relative) const {
  std::filesystem::create_directories(Native(relative));
}

void TempDir::WriteFile(const WString& relative, const std::string& bytes) const {
  // The parent folder must already exist. Binary mode keeps "\n" from becoming "\r\n" under
  // Windows.
  std::ofstream out(Native(relative), std::ios::binary | std::ios::trunc);
  if (!out) throw std::runtime_error("cannot write " + Native(relative).string());
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string TempDir::ReadFile(const WString& relative) const {
  std::ifstream in(Native(relative), std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + Native(relative).string());
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool TempDir::Exists(const WString& relative) const {
  std::error_code error;
  // Links are followed, so one that leads nowhere gives false, as does an error.
  return std::filesystem::exists(Native(relative), error);
}

}  // namespace vexa::test
