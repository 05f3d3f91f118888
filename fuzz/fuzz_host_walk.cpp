// A careless host on a hostile tree: SetFolder with a fuzzed path in every form (absolute,
// relative, verbatim, POSIX, with dots, spaces and separators), then a fuzzed sequence of
// listing, cloning, releasing, opening, reading and seeking, with what the host interfaces
// promise checked after every step. The tree (made once per process) holds links to an
// ancestor, to the root and to "." twice, a dangling and a self link, a named pipe, a socket,
// names with trailing dots and spaces, device names and forbidden characters; every file
// holds its own name, so a read of another file's bytes is seen.
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>
#include "hdd/CHarddiskObject.h"
#include "platform/Win32.h"
#include "plugin/CHDDFileSystemDriver.h"

namespace {

std::string g_base;       // the fixture's folder, removed at exit
std::string g_tree;       // POSIX path of the tree's root
std::u16string g_inside;  // the start of the full path of every root inside the fixture
std::u16string g_relative;  // the tree's root relative to the working directory

void MakeFile(const std::string& path, const std::string& content) {
  FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) abort();
  std::fwrite(content.data(), 1, content.size(), file);
  std::fclose(file);
}

void MakeTree() {
  char base[] = "/tmp/vexa-fuzz-walk-XXXXXX";
  if (mkdtemp(base) == nullptr) abort();
  g_base = base;
  std::atexit([] {
    std::error_code ignored;
    std::filesystem::remove_all(g_base, ignored);
  });
  g_tree = std::string(base) + "/tree";
  const std::string outside = std::string(base) + "/outside";
  mkdir(g_tree.c_str(), 0755);
  mkdir(outside.c_str(), 0755);
  MakeFile(outside + "/far", "far");
  for (const char* name : {"name", "name.", "b ", "...", "nul", "con.txt", "a:b", "q?", "x*"})
    MakeFile(g_tree + "/" + name, name);
  for (const char* folder : {"/d", "/d/e", "/d.", "/sib"}) mkdir((g_tree + folder).c_str(), 0755);
  MakeFile(g_tree + "/d/e/deep", "deep");
  MakeFile(g_tree + "/d./dot", "dot");
  MakeFile(g_tree + "/sib/s", "s");
  symlink("..", (g_tree + "/d/e/up").c_str());
  symlink("../..", (g_tree + "/d/e/root").c_str());
  symlink(".", (g_tree + "/d/here").c_str());
  symlink(".", (g_tree + "/d/again").c_str());
  symlink("../sib", (g_tree + "/d/tosib").c_str());
  symlink(outside.c_str(), (g_tree + "/out").c_str());
  symlink("nowhere", (g_tree + "/dangling").c_str());
  symlink("self", (g_tree + "/self").c_str());
  mkfifo((g_tree + "/fifo").c_str(), 0644);
  const int sock = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::string sockPath = g_tree + "/sock";
  std::strncpy(address.sun_path, sockPath.c_str(), sizeof address.sun_path - 1);
  if (sock >= 0) bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof address);
  // The relative form climbs from the working directory (which libFuzzer's own relative
  // paths need unchanged) to the file system's root and down to the tree.
  char current[4096];
  if (getcwd(current, sizeof current) == nullptr) abort();
  for (const char* c = current; *c != 0; ++c)
    if (*c == '/' && c[1] != 0) g_relative += u"..\\";
  for (const char c : g_tree.substr(1)) g_relative += c == '/' ? u'\\' : static_cast<char16_t>(c);
  g_inside = u"\\\\?\\Z:";
  for (const char* c = base; *c != 0; ++c) g_inside += *c == '/' ? u'\\' : static_cast<char16_t>(*c);
}

std::u16string TreeAsWin32() {
  std::u16string win = u"Z:";
  for (const char c : g_tree) win += c == '/' ? u'\\' : static_cast<char16_t>(c);
  return win;
}

// True when a root's full path lies in the fixture: a mount of a folder outside it (the
// system's root, say) would walk and read whatever the machine holds.
bool InsideFixture(IVexaFileSystemEntry* root) {
  const std::u16string full(dynamic_cast<CHarddiskObject&>(*root).GetFullPath());
  return full.compare(0, g_inside.size(), g_inside) == 0 &&
         (full.size() == g_inside.size() || full[g_inside.size()] == u'\\');
}

// Reads the fuzz input from the front.
class Input {
 public:
  Input(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}
  bool Empty() const { return m_position >= m_size; }
  uint8_t Byte() { return m_position < m_size ? m_data[m_position++] : 0; }
  uint32_t Word() { return Byte() | (Byte() << 8) | (Byte() << 16) | (static_cast<uint32_t>(Byte()) << 24); }

 private:
  const uint8_t* m_data;
  size_t m_size;
  size_t m_position = 0;
};

// The path for SetFolder: one of the tree's spellings, then fuzzed pieces.
std::u16string FolderPath(Input& input) {
  std::u16string path;
  const std::u16string tree(g_tree.begin(), g_tree.end());
  const std::u16string win = TreeAsWin32();
  switch (input.Byte() % 5) {
    case 0: path = win; break;
    case 1: path = g_relative; break;
    case 2: path = u"\\\\?\\" + win; break;
    case 3: path = tree; break;
    default: break;  // wholly fuzzed
  }
  static const char16_t* const pieces[] = {u"\\", u"/", u".", u"..", u" ", u"d", u"e", u"d.",
                                           u"sib", u"up", u"root", u"here", u"name", u"fifo",
                                           u":", u"*", u"?", u"\\\\?\\", u"Z:", u"x"};
  const uint8_t count = input.Byte() % 24;
  for (uint8_t k = 0; k < count; ++k) {
    const uint8_t choice = input.Byte();
    if (choice < 200) {
      path += pieces[choice % (sizeof pieces / sizeof pieces[0])];
    } else if (choice < 250) {
      path.append(input.Byte() * 8u + 1u, u'a');  // long components and paths
    } else {
      path += static_cast<char16_t>(input.Word() & 0xFFFF ? input.Word() & 0xFFFF : 1);
    }
  }
  return path;
}

// What the host holds: entries (borrowed roots and children, owned clones) and handles.
struct Held {
  IVexaFileSystemEntry* entry = nullptr;
  int parent = -1;     // index of the entry that handed it out; -1 for a root or a clone
  bool owned = false;  // a clone, destroyed by the host
  bool alive = true;
};

class Host {
 public:
  ~Host() {
    for (Held& held : m_entries)
      if (held.alive && held.owned) Forget(&held - m_entries.data(), true);
    for (IVexaFileSystemFileHandle* handle : m_handles) VexaDestroy(handle);
    delete m_driver;
  }

  void Mount(const std::u16string& path) {
    const int32_t before = m_driver->GetVolumeCount();
    const FSStatus status = m_driver->SetFolder(path.c_str());
    if (status != StatusOk && status != StatusInvalidArgument) abort();
    if (status == StatusInvalidArgument) {
      if (m_driver->GetVolumeCount() != before) abort();
      return;
    }
    if (m_driver->GetVolumeCount() != 1) abort();
    // The old volume and every entry borrowed from it are gone; clones and handles stay.
    for (size_t i = 0; i < m_entries.size(); ++i)
      if (m_entries[i].alive && !m_entries[i].owned && m_entries[i].parent < 0) Forget(i, false);
    IVexaFileSystemEntry* root = m_driver->GetVolume(0)->GetRootEntry();
    if (root == nullptr || root->IsFolder() != 1) abort();
    if (!InsideFixture(root)) {
      if (m_driver->SetFolder(TreeAsWin32().c_str()) != StatusOk) abort();
      root = m_driver->GetVolume(0)->GetRootEntry();
    }
    m_entries.push_back(Held{root, -1, false, true});
  }

  void Step(Input& input) {
    const uint8_t operation = input.Byte() % 12;
    const int index = Pick(input);
    if (operation == 11) {
      Mount(FolderPath(input));
      return;
    }
    if (index < 0) return;
    IVexaFileSystemEntry* entry = m_entries[index].entry;
    switch (operation) {
      case 0: {  // a new listing
        IVexaFileSystemEntry* child = reinterpret_cast<IVexaFileSystemEntry*>(8);
        const FSStatus status = entry->GetFirstChild(&child);
        if (status == StatusNotFolder) {
          if (entry->IsFolder() != 0 || child != nullptr) abort();
          return;
        }
        if (status != StatusOk || entry->IsFolder() != 1) abort();
        if (child != nullptr) Adopt(child, index);
        return;
      }
      case 1:    // the next child of a listing
      case 2: {  // a child given back
        if (m_entries[index].parent < 0) return;
        IVexaFileSystemEntry* parent = m_entries[m_entries[index].parent].entry;
        IVexaFileSystemEntry* child = entry;
        const FSStatus status =
            operation == 1 ? parent->GetNextChild(&child) : parent->ReleaseChild(&child);
        if (status != StatusOk) abort();
        const int parentIndex = m_entries[index].parent;
        Forget(index, false);
        if (operation == 2 && child != nullptr) abort();
        if (child != nullptr) Adopt(child, parentIndex);
        return;
      }
      case 3: {  // a pointer the entry did not hand out
        const int other = Pick(input);
        if (other < 0 || m_entries[other].parent == index) return;
        IVexaFileSystemEntry* foreign = m_entries[other].entry;
        if (entry->GetNextChild(&foreign) != StatusInvalidArgument || foreign != m_entries[other].entry)
          abort();
        if (entry->ReleaseChild(&foreign) != StatusInvalidArgument) abort();
        return;
      }
      case 4:
        m_entries.push_back(Held{entry->Clone(), -1, true, true});
        CheckEntry(m_entries.back().entry);
        return;
      case 5:
        if (m_entries[index].owned) Forget(index, true);
        return;
      case 6:
        Open(entry);
        return;
      case 7:
      case 8:
      case 9:
        UseHandle(operation, input);
        return;
      default: {
        CheckEntry(entry);
        FSDateTime stamp;
        const FSStatus status = entry->GetModificationTime(&stamp);
        if (status != StatusOk && status != StatusReadFailed) abort();
        return;
      }
    }
  }

 private:
  int Pick(Input& input) {
    std::vector<int> alive;
    for (size_t i = 0; i < m_entries.size(); ++i)
      if (m_entries[i].alive) alive.push_back(static_cast<int>(i));
    if (alive.empty()) return -1;
    return alive[input.Byte() % alive.size()];
  }

  void Adopt(IVexaFileSystemEntry* child, int parent) {
    CheckEntry(child);
    m_entries.push_back(Held{child, parent, false, true});
  }

  static void CheckEntry(IVexaFileSystemEntry* entry) {
    const wchar16* name = entry->GetName();
    if (name == nullptr || name[0] == 0) abort();
    if (entry->IsFolder() != 0 && entry->IsFolder() != 1) abort();
    if (entry->GetValue64() != -1) abort();
  }

  // Marks entry i and everything handed out below it as gone; destroys it when asked.
  void Forget(size_t i, bool destroy) {
    for (size_t k = 0; k < m_entries.size(); ++k)
      if (m_entries[k].alive && m_entries[k].parent == static_cast<int>(i)) Forget(k, false);
    m_entries[i].alive = false;
    if (destroy) VexaDestroy(m_entries[i].entry);
  }

  void Open(IVexaFileSystemEntry* entry) {
    IVexaFileSystemFileHandle* handle = reinterpret_cast<IVexaFileSystemFileHandle*>(8);
    const FSStatus status = entry->OpenFile(&handle);
    if (status == StatusFailed) {
      if (handle != nullptr) abort();
      return;
    }
    if (status != StatusOk || handle == nullptr || entry->IsFolder() != 0) abort();
    // A file of the tree holds its own name: the first bytes read must be that name's.
    std::string name;
    for (const wchar16* c = entry->GetName(); *c != 0; ++c) {
      if (*c >= 0x80) {
        name.clear();
        break;
      }
      name += static_cast<char>(*c);
    }
    char buffer[64];
    const int64_t read = handle->Read(buffer, sizeof buffer);
    if (read < 0 || handle->GetLastErrorCode() != StatusOk) abort();
    if (!name.empty() && name.compare(0, std::string::npos, buffer, static_cast<size_t>(read)) != 0)
      abort();
    m_handles.push_back(handle);
  }

  void UseHandle(uint8_t operation, Input& input) {
    if (m_handles.empty()) return;
    const size_t which = input.Byte() % m_handles.size();
    IVexaFileSystemFileHandle* handle = m_handles[which];
    if (operation == 7) {
      std::vector<char> buffer(input.Byte() * 16u + 1u);
      const int64_t read = handle->Read(buffer.data(), buffer.size());
      if (read < -1 || read > static_cast<int64_t>(buffer.size())) abort();
      if ((read >= 0) != (handle->GetLastErrorCode() == StatusOk)) abort();
    } else if (operation == 8) {
      const int64_t distance = static_cast<int32_t>(input.Word());
      const int64_t position = handle->Seek(distance, input.Byte() % 4);
      if (position < -1) abort();
      if ((position >= 0) != (handle->GetLastErrorCode() == StatusOk)) abort();
    } else {
      VexaDestroy(handle);
      m_handles.erase(m_handles.begin() + static_cast<std::ptrdiff_t>(which));
    }
  }

  CHDDFileSystemDriver* m_driver = new CHDDFileSystemDriver;
  std::vector<Held> m_entries;
  std::vector<IVexaFileSystemFileHandle*> m_handles;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool made = (MakeTree(), true);
  (void)made;
  Input input(data, size);
  Host host;
  host.Mount(FolderPath(input));
  for (int steps = 0; steps < 400 && !input.Empty(); ++steps) host.Step(input);
  return 0;
}
