// Entries below long paths: reached as far as Windows reaches them (32,767 characters), past
// the 4,096 bytes one POSIX call takes; past Windows' limit a path is refused as too long.
#include <gtest/gtest.h>

#if !defined(_WIN32)
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <string>
#include <vector>

#include "tests/platform/PlatformTestSupport.h"

namespace vexa::test {
namespace {

// A chain of folders with names of 200 characters and a file "f.txt" at its bottom, made and
// removed one folder at a time (each relative to the one above), which no path length limits.
class FolderChain {
 public:
  // Keeps a reference to temp, which must therefore outlive the chain. A constructor returns
  // nothing, so the outcome of Make is stored, and callers check made() before they use the paths.
  FolderChain(const TempDir& temp, int levels) : m_temp(temp) {
    for (int i = 0; i < levels; ++i) {
      // Numbers from 1000 keep the names distinct after padding: the deepest chain here, 170
      // levels, runs from d1000 to d1169.
      std::string name = "d" + std::to_string(1000 + i);
      name.resize(200, 'x');
      m_names.push_back(name);
    }
    m_made = Make();
  }
  // Runs after a failed Make as well, so Remove has to cope with a chain that is only partly
  // there.
  ~FolderChain() { Remove(); }
  FolderChain(const FolderChain&) = delete;
  FolderChain& operator=(const FolderChain&) = delete;

  bool made() const { return m_made; }
  // The Win32 path of the bottom folder, or of name in it.
  WString Path(const std::string& name = std::string()) const {
    WString path = m_temp.Path();
    // Widening character by character is enough because the names made here are plain ASCII.
    for (const std::string& folder : m_names) path += W16("\\") + WString(folder.begin(), folder.end());
    if (!name.empty()) path += W16("\\") + WString(name.begin(), name.end());
    return path;
  }

 private:
#if defined(_WIN32)
  static std::wstring Verbatim(const WString& path) { return L"\\\\?\\" + std::wstring(path.begin(), path.end()); }
  bool Make() {
    WString path = m_temp.Path();
    for (const std::string& folder : m_names) {
      path += W16("\\") + WString(folder.begin(), folder.end());
      if (!CreateDirectoryW(Verbatim(path).c_str(), nullptr)) return false;
    }
    ScopedHandle file(CreateFileW(Verbatim(Path("f.txt")).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                  FILE_ATTRIBUTE_NORMAL, nullptr));
    DWORD written = 0;
    return file.Valid() && WriteFile(file.Get(), "deep", 4, &written, nullptr) && written == 4;
  }
  // Works from the bottom up, because RemoveDirectoryW removes only empty folders. Each round
  // rebuilds the path from the first n names.
  void Remove() {
    DeleteFileW(Verbatim(Path("f.txt")).c_str());
    for (size_t n = m_names.size(); n > 0; --n) {
      WString path = m_temp.Path();
      for (size_t i = 0; i < n; ++i) path += W16("\\") + WString(m_names[i].begin(), m_names[i].end());
      RemoveDirectoryW(Verbatim(path).c_str());
    }
  }
#else
  bool Make() {
    int folder = open(m_temp.Native().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    for (const std::string& name : m_names) {
      // Each call names a single component of 200 bytes relative to an open folder, so the path
      // passed stays short at any depth. A failed mkdirat gives -1 just as a failed openat does.
      const int next = mkdirat(folder, name.c_str(), 0755) == 0 ? openat(folder, name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC) : -1;
      // The parent is closed before the result is checked, so the early return leaves no
      // descriptor open.
      close(folder);
      if (next < 0) return false;
      folder = next;
    }
    const int file = openat(folder, "f.txt", O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    const bool written = file >= 0 && write(file, "deep", 4) == 4;
    if (file >= 0) close(file);
    close(folder);
    return written;
  }
  void Remove() {
    // folders[0] is the temporary folder, and folders[i + 1] is the one called m_names[i]. All
    // stay open until the way back up: 171 descriptors for 170 levels.
    std::vector<int> folders{open(m_temp.Native().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)};
    for (const std::string& name : m_names) {
      const int next = openat(folders.back(), name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
      // A chain that was only partly made ends here, and what exists above this point is still
      // removed.
      if (next < 0) break;
      folders.push_back(next);
    }
    // Only when every level was opened is the last descriptor the bottom folder, where the file
    // is.
    if (folders.size() == m_names.size() + 1) unlinkat(folders.back(), "f.txt", 0);
    // From the deepest folder up, since AT_REMOVEDIR refuses a folder that still has entries. Each
    // is removed by name through its parent's descriptor.
    for (size_t n = folders.size() - 1; n > 0; --n) {
      close(folders[n]);
      unlinkat(folders[n - 1], m_names[n - 1].c_str(), AT_REMOVEDIR);
    }
    close(folders[0]);
  }
#endif

  const TempDir& m_temp;
  std::vector<std::string> m_names;
  bool m_made = false;
};

struct Depth {
  const char* what;
  int levels;      // folders of 200 characters
  bool reachable;  // within Windows' 32,767 characters
  bool onWine;     // Wine reaches no entry whose path passes its host's 4,096 bytes
};
// A level adds 201 characters, its name and a separator. So 15 levels add 3,015, 30 add 6,030 and
// 170 add 34,170, to which the temporary folder's own path and "\f.txt" are added.
const Depth kDepths[] = {
    {"under 4,096 bytes", 15, true, true},
    {"past 4,096 bytes", 30, true, false},
    {"past 32,767 characters", 170, false, false},
};

TEST(LongPaths, EntriesAreReachedAsDeepAsWindowsReachesThem) {
  for (const Depth& depth : kDepths) {
    SCOPED_TRACE(depth.what);
    if (!depth.onWine && RunningOnWine()) continue;
    TempDir temp;
    // Declared after temp and before opened, so destruction runs in the needed order: the file
    // handle closes, the chain is removed, then the temporary folder goes.
    FolderChain chain(temp, depth.levels);
    ASSERT_TRUE(chain.made());
    const WString file = chain.Path("f.txt");

    SetLastError(0);
    ScopedHandle opened(OpenFile(file, GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING));
    // Read at once, because the calls that follow can replace the last error.
    const DWORD openError = GetLastError();
    const DWORD attributes = GetFileAttributesW(file.c_str());
    WIN32_FIND_DATAW data;
    const HANDLE one = FindFirstFileW(file.c_str(), &data);
    // Copied out now, since the listing below reuses data. After a failed search data holds
    // nothing to read, and the empty name stands for not found.
    const WString oneName = one != INVALID_HANDLE_VALUE ? WString(data.cFileName) : WString();
    if (one != INVALID_HANDLE_VALUE) FindClose(one);
    bool listed = false;
    const HANDLE all = FindFirstFileW((chain.Path() + W16("\\*")).c_str(), &data);
    if (all != INVALID_HANDLE_VALUE) {
      // Once true it stays true, whatever entries come after the file.
      do listed = listed || WString(data.cFileName) == W16("f.txt");
      while (FindNextFileW(all, &data));
      FindClose(all);
    }
    if (depth.reachable) {
      ASSERT_TRUE(opened.Valid()) << "error " << openError;
      EXPECT_EQ(ReadAll(opened.Get()), "deep");
      EXPECT_NE(attributes, INVALID_FILE_ATTRIBUTES);
      EXPECT_TRUE(oneName == W16("f.txt"));
      EXPECT_TRUE(listed);
    } else {
      // Past the limit every route must fail, not just the open: attributes, one-name search and
      // folder listing alike.
      EXPECT_FALSE(opened.Valid());
      EXPECT_EQ(openError, static_cast<DWORD>(ERROR_FILENAME_EXCED_RANGE));
      EXPECT_EQ(attributes, INVALID_FILE_ATTRIBUTES);
      EXPECT_TRUE(oneName.empty());
      EXPECT_FALSE(listed);
    }
  }
}

}  // namespace
}  // namespace vexa::test
