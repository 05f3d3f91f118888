// The careless host of the host-walk fuzz target, shared by the libFuzzer target (the
// plug-in's code linked in, natively) and the replay of its corpus against the DLL under Wine:
// a fuzzed SetFolder path, then a fuzzed sequence of listing, cloning, releasing, opening,
// reading and seeking, with what the host interfaces promise checked after every step (a
// broken promise aborts).
#include "fuzz/HostWalk.h"

#include <cstdlib>
#include <vector>

namespace {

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
WalkText FolderPath(Input& input, const WalkFixture& fixture) {
  WalkText path;
  const WalkText& win = fixture.win32Tree;
  switch (input.Byte() % 5) {
    case 0: path = win; break;
    case 1: path = fixture.relativeTree; break;
    case 2: path = W16("\\\\?\\") + win; break;
    case 3: path = fixture.posixTree; break;
    default: break;  // wholly fuzzed
  }
  static const wchar16* const pieces[] = {W16("\\"), W16("/"), W16("."), W16(".."), W16(" "), W16("d"), W16("e"), W16("d."),
                                           W16("sib"), W16("up"), W16("root"), W16("here"), W16("name"), W16("fifo"),
                                           W16(":"), W16("*"), W16("?"), W16("\\\\?\\"), W16("Z:"), W16("x")};
  const uint8_t count = input.Byte() % 24;
  for (uint8_t k = 0; k < count; ++k) {
    const uint8_t choice = input.Byte();
    if (choice < 200) {
      path += pieces[choice % (sizeof pieces / sizeof pieces[0])];
    } else if (choice < 250) {
      path.append(input.Byte() * 8u + 1u, W16('a'));  // long components and paths
    } else {
      path += static_cast<wchar16>(input.Word() & 0xFFFF ? input.Word() & 0xFFFF : 1);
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
  Host(IVexaMediumDriver* driver, const WalkFixture& fixture)
      : m_driver(driver),
        m_configure(static_cast<IVexaFSMediumExtConfigureHDFolder*>(
            driver->FindExtension(ExtensionTypeConfigureHDFolder))),
        m_fixture(fixture) {
    if (m_configure == nullptr) abort();
  }
  ~Host() {
    for (Held& held : m_entries)
      if (held.alive && held.owned) Forget(&held - m_entries.data(), true);
    for (IVexaFileSystemFileHandle* handle : m_handles) VexaDestroy(handle);
    VexaDestroy(m_driver);
  }

  void Mount(const WalkText& path) {
    const int32_t before = m_driver->GetVolumeCount();
    const FSStatus status = m_configure->SetFolder(path.c_str());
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
    if (!m_fixture.inside(root, path)) {
      if (m_configure->SetFolder(m_fixture.win32Tree.c_str()) != StatusOk) abort();
      root = m_driver->GetVolume(0)->GetRootEntry();
    }
    m_entries.push_back(Held{root, -1, false, true});
  }

  void Step(Input& input) {
    const uint8_t operation = input.Byte() % 12;
    const int index = Pick(input);
    if (operation == 11) {
      Mount(FolderPath(input, m_fixture));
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

  IVexaMediumDriver* m_driver;
  IVexaFSMediumExtConfigureHDFolder* m_configure;
  const WalkFixture& m_fixture;
  std::vector<Held> m_entries;
  std::vector<IVexaFileSystemFileHandle*> m_handles;
};

}  // namespace

void WalkOnce(IVexaMediumDriver* driver, const WalkFixture& fixture, const uint8_t* data, size_t size) {
  Input input(data, size);
  Host host(driver, fixture);
  host.Mount(FolderPath(input, fixture));
  for (int steps = 0; steps < 400 && !input.Empty(); ++steps) host.Step(input);
}
