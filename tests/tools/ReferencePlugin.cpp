// A second plug-in for the host tool's end-to-end tests: the same seven exports and host
// interfaces, built on std::filesystem instead of our runtime. It lets the tests check the
// tool against an independent implementation, and it can be told to misreport chosen
// entries, so that the tests can prove that `validate` catches each kind of plug-in fault.
//
// VEXAFS_REFERENCE_FAULTS="kind=path,kind=path,..." with path relative to the mounted folder:
//   name     the entry's name gets a "~" appended     size   the size is one more
//   time     the modification time is one second later content  the first byte is flipped
//   open     OpenFile fails (3)                       read   Read fails (sharing violation)
//   short    the content ends one byte before the size
//   long     the size is one less (the content goes on past it)
//   live     after the first read, another writer overwrites 8 bytes at the file's start and
//            8 at its end on disk (what the reads deliver then is part old, part new)
//   cut      after the first read, another writer cuts the file on disk to half its size
// Access and creation times are reported equal to the modification time.
//
// Like the plug-in, it lists a folder that is the same folder as one of its ancestors as
// empty, lists no link that leads nowhere, and refuses to open what is not a regular file.
//
// VEXAFS_REFERENCE_HOSTILE=1: the mounted folder's root lists, instead of the disk, entries
// whose names no careful plug-in reports (HostileNames below), as a plug-in that cannot be
// trusted might: names with separators, "." and "..", control characters; and the plug-in
// calls itself by a name that holds an escape sequence.

#include <algorithm>
#include <chrono>
#include <cstring>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>
#include "contract/VexaHostInterfaces.h"

namespace fs = std::filesystem;

namespace {

using WideText = std::basic_string<wchar16>;
using Faults = std::set<std::pair<std::string, std::string>>;  // (kind, relative path)

Faults ParseFaults() {
  Faults faults;
  const char* text = std::getenv("VEXAFS_REFERENCE_FAULTS");
  std::string list = text != nullptr ? text : "";
  size_t start = 0;
  while (start < list.size()) {
    size_t end = list.find(',', start);
    if (end == std::string::npos) end = list.size();
    const std::string item = list.substr(start, end - start);
    const size_t equals = item.find('=');
    if (equals != std::string::npos) faults.emplace(item.substr(0, equals), item.substr(equals + 1));
    start = end + 1;
  }
  return faults;
}

WideText Wide(const fs::path& path) {
  std::u16string text;
  try {
    text = path.u16string();
  } catch (const std::exception&) {
    text = u"\uFFFD";
  }
  return WideText(text.begin(), text.end());
}

int64_t ModifiedSeconds(const fs::path& path) {
  std::error_code error;
  const fs::file_time_type time = fs::last_write_time(path, error);
  if (error) return 0;
  const auto system = std::chrono::file_clock::to_sys(time);
  return std::chrono::floor<std::chrono::seconds>(system).time_since_epoch().count();
}

void ToFSDateTime(int64_t seconds, FSDateTime* out) {
  const std::time_t time = static_cast<std::time_t>(seconds);
  std::tm local = {};
  if (const std::tm* converted = std::localtime(&time)) local = *converted;
  *out = FSDateTime{0, local.tm_sec, local.tm_min, local.tm_hour, local.tm_mday, local.tm_mon + 1,
                    local.tm_year + 1900, 0, local.tm_isdst};
}

class ReferenceFileHandle : public IVexaFileSystemFileHandle {
 public:
  // What another program does to the file on disk after the first read.
  enum class Meddling { None, Overwrite, Cut };

  // endAt: the offset at which the content ends (a file cut short), or -1 for its whole size.
  ReferenceFileHandle(const fs::path& path, bool flipFirstByte, bool failReads, std::streamoff endAt,
                      Meddling meddling)
      : m_stream(path, std::ios::binary), m_path(path), m_flip(flipFirstByte), m_failReads(failReads),
        m_endAt(endAt), m_meddling(meddling) {}
  bool ok() const { return m_stream.is_open(); }

  int64_t Read(void* buffer, uint64_t count) override {
    m_status = StatusOk;
    if (m_failReads) {
      m_status = StatusSharingViolation;
      return -1;
    }
    const std::streamoff at = m_stream.tellg();
    std::streamsize want = static_cast<std::streamsize>(count & 0xFFFFFFFFu);
    if (m_endAt >= 0) want = std::max<std::streamsize>(0, std::min<std::streamsize>(want, m_endAt - at));
    m_stream.read(static_cast<char*>(buffer), want);
    const std::streamsize got = m_stream.gcount();
    if (m_stream.bad()) {
      m_status = StatusFailed;
      return -1;
    }
    m_stream.clear();
    if (m_flip && at == 0 && got > 0) static_cast<char*>(buffer)[0] ^= 0x01;
    if (got > 0) Meddle();
    return got;
  }
  int64_t Seek(int64_t distance, int32_t origin) override {
    m_status = StatusOk;
    const auto way = origin == 1 ? std::ios::cur : origin == 2 ? std::ios::end : std::ios::beg;
    m_stream.clear();
    m_stream.seekg(distance, way);
    if (!m_stream) {
      m_status = StatusFailed;
      m_stream.clear();
      return -1;
    }
    return static_cast<int64_t>(m_stream.tellg());
  }
  FSStatus GetLastErrorCode() override { return m_status; }
  VEXA_DESTROY_SLOT(ReferenceFileHandle)

 private:
  void Meddle() {
    const Meddling meddling = m_meddling;
    m_meddling = Meddling::None;
    std::error_code error;
    const uintmax_t size = fs::file_size(m_path, error);
    if (error || meddling == Meddling::None) return;
    if (meddling == Meddling::Cut) {
      fs::resize_file(m_path, size / 2, error);
      return;
    }
    std::fstream writer(m_path, std::ios::binary | std::ios::in | std::ios::out);
    writer.write("NEWSTART", 8);
    writer.seekp(static_cast<std::streamoff>(size) - 8);
    writer.write("NEW-END\n", 8);
  }

  std::ifstream m_stream;
  fs::path m_path;
  bool m_flip;
  bool m_failReads;
  std::streamoff m_endAt;
  Meddling m_meddling;
  FSStatus m_status = StatusOk;
};

// What every entry of this plug-in shares: the host's three child operations over listings
// of child descriptions (a path on disk, or a made-up entry), each handing out one child.
template <class Item>
class ListingEntry : public IVexaFileSystemEntry {
 public:
  ListingEntry() = default;
  ListingEntry(const ListingEntry&) {}  // a copy has no listings of its own
  ~ListingEntry() {
    for (Listing& listing : m_listings) VexaDestroy(listing.child);
  }

  FSStatus GetFirstChild(IVexaFileSystemEntry** child) override {
    *child = nullptr;
    if (IsFolder() == 0) return StatusNotFolder;
    Listing listing;
    listing.items = Items();
    if (listing.items.empty()) return StatusOk;
    listing.child = MakeChild(listing.items[0]);
    *child = listing.child;
    m_listings.push_back(std::move(listing));
    return StatusOk;
  }
  FSStatus GetNextChild(IVexaFileSystemEntry** child) override {
    auto listing = Find(*child);
    if (listing == m_listings.end()) return StatusInvalidArgument;
    VexaDestroy(listing->child);
    if (++listing->next >= listing->items.size()) {
      m_listings.erase(listing);
      *child = nullptr;
    } else {
      listing->child = MakeChild(listing->items[listing->next]);
      *child = listing->child;
    }
    return StatusOk;
  }
  FSStatus ReleaseChild(IVexaFileSystemEntry** child) override {
    auto listing = Find(*child);
    if (listing == m_listings.end()) return StatusInvalidArgument;
    VexaDestroy(listing->child);
    m_listings.erase(listing);
    *child = nullptr;
    return StatusOk;
  }

 protected:
  virtual std::vector<Item> Items() = 0;
  virtual IVexaFileSystemEntry* MakeChild(const Item& item) = 0;

 private:
  struct Listing {
    std::vector<Item> items;
    size_t next = 0;
    IVexaFileSystemEntry* child = nullptr;  // owned
  };

  typename std::vector<Listing>::iterator Find(IVexaFileSystemEntry* child) {
    for (auto it = m_listings.begin(); it != m_listings.end(); ++it)
      if (child != nullptr && it->child == child) return it;
    return m_listings.end();
  }

  std::vector<Listing> m_listings;
};

// A made-up entry of the hostile listing: a file whose content is its own name and a line
// feed, or a folder of made-up entries.
struct MadeUp {
  WideText name;
  std::vector<MadeUp> children;  // a folder when not empty
};

// Names a host must not take as they are: each would lead out of its folder or steer a
// terminal; "ok.txt" and the folder "okdir" are the only plain ones.
std::vector<MadeUp> HostileNames() {
  const WideText file[] = {W16("../escape.txt"), W16("/abs-escape.txt"), W16("sub/../../up.txt"),
                           W16("..\\bs-escape.txt"), W16(""), W16("ok.txt"), W16("a:b.txt"),
                           W16("\x1b[31mred\x1b[0m.txt"), W16("new\nline.txt")};
  std::vector<MadeUp> items;
  for (const WideText& name : file) items.push_back({name, {}});
  for (const WideText& name : {WideText(W16(".")), WideText(W16("..")), WideText(W16("okdir"))})
    items.push_back({name, {{W16("inner.txt"), {}}}});
  return items;
}

class ContentHandle : public IVexaFileSystemFileHandle {
 public:
  explicit ContentHandle(std::string content) : m_content(std::move(content)) {}
  int64_t Read(void* buffer, uint64_t count) override {
    const size_t n = std::min<size_t>(count & 0xFFFFFFFFu, m_content.size() - m_at);
    std::memcpy(buffer, m_content.data() + m_at, n);
    m_at += n;
    return static_cast<int64_t>(n);
  }
  int64_t Seek(int64_t distance, int32_t origin) override {
    const int64_t base = origin == 1 ? static_cast<int64_t>(m_at) : origin == 2 ? static_cast<int64_t>(m_content.size()) : 0;
    if (base + distance < 0) return -1;
    m_at = std::min<size_t>(static_cast<size_t>(base + distance), m_content.size());
    return static_cast<int64_t>(m_at);
  }
  FSStatus GetLastErrorCode() override { return StatusOk; }
  VEXA_DESTROY_SLOT(ContentHandle)

 private:
  std::string m_content;
  size_t m_at = 0;
};

class MadeUpEntry : public ListingEntry<MadeUp> {
 public:
  explicit MadeUpEntry(MadeUp item) : m_item(std::move(item)) {}
  IVexaFileSystemEntry* Clone() override { return new MadeUpEntry(m_item); }
  const wchar16* GetName() override { return m_item.name.c_str(); }
  int64_t GetValue64() override { return -1; }
  int32_t GetExtensionCount() override { return 0; }
  IVexaFileSystemExtension* GetExtension(int32_t) override { return nullptr; }
  IVexaFileSystemExtension* FindExtension(VexaFSExtensionsType) override { return nullptr; }
  FSStatus OpenFile(IVexaFileSystemFileHandle** handle) override {
    *handle = IsFolder() != 0 ? nullptr : new ContentHandle(Content());
    return *handle != nullptr ? StatusOk : StatusFailed;
  }
  uint64_t GetSize() override { return IsFolder() != 0 ? ~uint64_t(0) : Content().size(); }
  FSStatus GetModificationTime(FSDateTime* time) override { return Time(time); }
  FSStatus GetAccessTime(FSDateTime* time) override { return Time(time); }
  FSStatus GetCreationTime(FSDateTime* time) override { return Time(time); }
  int32_t IsFolder() override { return m_item.children.empty() ? 0 : 1; }
  VEXA_DESTROY_SLOT(MadeUpEntry)

 protected:
  std::vector<MadeUp> Items() override { return m_item.children; }
  IVexaFileSystemEntry* MakeChild(const MadeUp& item) override { return new MadeUpEntry(item); }

 private:
  std::string Content() const {
    std::string text;
    for (const wchar16 c : m_item.name) text += static_cast<char>(c);  // the names are ASCII
    return text + "\n";
  }
  static FSStatus Time(FSDateTime* time) {
    ToFSDateTime(1600000000, time);
    return StatusOk;
  }

  MadeUp m_item;
};

class ReferenceEntry : public ListingEntry<fs::path> {
 public:
  ReferenceEntry(fs::path path, std::string relative, std::shared_ptr<const Faults> faults,
                 std::vector<fs::path> ancestors = {})
      : m_path(std::move(path)), m_relative(std::move(relative)), m_faults(std::move(faults)),
        m_ancestors(std::move(ancestors)) {
    std::error_code error;
    m_folder = fs::is_directory(m_path, error);
    m_size = m_folder ? ~uint64_t(0) : fs::file_size(m_path, error);
    if (error) m_size = 0;
    m_modified = ModifiedSeconds(m_path) + (Has("time") ? 1 : 0);
    if (!m_folder && Has("size")) ++m_size;
    if (!m_folder && Has("long") && m_size > 0) --m_size;
    m_name = Wide(m_path.filename()) + (Has("name") ? W16("~") : W16(""));
  }
  ReferenceEntry(const ReferenceEntry&) = default;

  // A copy of what this entry read, as a host expects of Clone; it does not read again.
  IVexaFileSystemEntry* Clone() override {
    return new ReferenceEntry(*this);
  }
  const wchar16* GetName() override { return m_name.c_str(); }
  int64_t GetValue64() override { return -1; }
  int32_t GetExtensionCount() override { return 0; }
  IVexaFileSystemExtension* GetExtension(int32_t) override { return nullptr; }
  IVexaFileSystemExtension* FindExtension(VexaFSExtensionsType) override { return nullptr; }

  FSStatus OpenFile(IVexaFileSystemFileHandle** handle) override {
    *handle = nullptr;
    std::error_code error;
    if (!fs::is_regular_file(m_path, error) || Has("open")) return StatusFailed;
    const std::streamoff endAt = Has("short") ? static_cast<std::streamoff>(m_size) - 1 : -1;
    const auto meddling = Has("live")  ? ReferenceFileHandle::Meddling::Overwrite
                          : Has("cut") ? ReferenceFileHandle::Meddling::Cut
                                       : ReferenceFileHandle::Meddling::None;
    auto* file = new ReferenceFileHandle(m_path, Has("content"), Has("read"), endAt, meddling);
    if (!file->ok()) {
      VexaDestroy(file);
      return StatusFailed;
    }
    *handle = file;
    return StatusOk;
  }
  uint64_t GetSize() override { return m_size; }
  FSStatus GetModificationTime(FSDateTime* time) override { return Time(time); }
  FSStatus GetAccessTime(FSDateTime* time) override { return Time(time); }
  FSStatus GetCreationTime(FSDateTime* time) override { return Time(time); }
  int32_t IsFolder() override { return m_folder ? 1 : 0; }
  VEXA_DESTROY_SLOT(ReferenceEntry)

 protected:
  std::vector<fs::path> Items() override {
    std::vector<fs::path> items;
    std::error_code error;
    for (const fs::path& ancestor : m_ancestors)
      if (fs::equivalent(ancestor, m_path, error)) return items;
    for (fs::directory_iterator it(m_path, error), end; !error && it != end; it.increment(error))
      if (fs::exists(it->path(), error)) items.push_back(it->path());
    return items;
  }
  IVexaFileSystemEntry* MakeChild(const fs::path& path) override {
    const std::u8string name = path.filename().u8string();
    const std::string utf8(name.begin(), name.end());
    std::vector<fs::path> ancestors = m_ancestors;
    ancestors.push_back(m_path);
    return new ReferenceEntry(path, m_relative.empty() ? utf8 : m_relative + "/" + utf8, m_faults,
                              std::move(ancestors));
  }

 private:

  bool Has(const char* kind) const { return m_faults->count({kind, m_relative}) != 0; }
  FSStatus Time(FSDateTime* time) {
    ToFSDateTime(m_modified, time);
    return StatusOk;
  }
  fs::path m_path;
  std::string m_relative;
  std::shared_ptr<const Faults> m_faults;
  std::vector<fs::path> m_ancestors;  // on the way from the root
  bool m_folder = false;
  uint64_t m_size = 0;
  int64_t m_modified = 0;
  WideText m_name;
};

class ReferenceVolume : public IVexaFileSystemVolume {
 public:
  explicit ReferenceVolume(const fs::path& folder)
      : m_disk(folder, std::string(), std::make_shared<const Faults>(ParseFaults())),
        m_hostile(MadeUp{m_disk.GetName(), HostileNames()}) {}
  int32_t GetVolumeType() override { return 2; }
  const wchar16* GetVolumeName() override { return GetRootEntry()->GetName(); }
  int32_t GetExtensionCount() override { return 0; }
  IVexaFileSystemVolumeExtension* GetExtension(int32_t) override { return nullptr; }
  IVexaFileSystemVolumeExtension* FindExtension(VexaFSExtensionsType) override { return nullptr; }
  IVexaFileSystemEntry* GetRootEntry() override {
    const char* hostile = std::getenv("VEXAFS_REFERENCE_HOSTILE");
    if (hostile != nullptr && *hostile == '1') return &m_hostile;
    return &m_disk;
  }
  VEXA_DESTROY_SLOT(ReferenceVolume)

 private:
  ReferenceEntry m_disk;
  MadeUpEntry m_hostile;
};

class ReferenceDriver : public IVexaMediumDriver, public IVexaFSMediumExtConfigureHDFolder {
 public:
  ~ReferenceDriver() { VexaDestroy(m_volume); }
  int32_t GetVolumeCount() override { return m_volume != nullptr ? 1 : 0; }
  IVexaFileSystemVolume* GetVolume(int32_t) override { return m_volume; }
  int32_t GetExtensionCount() override { return 1; }
  IVexaFileSystemMediumExtension* GetExtension(int32_t index) override {
    return index == 0 ? static_cast<IVexaFSMediumExtConfigureHDFolder*>(this) : nullptr;
  }
  IVexaFileSystemMediumExtension* FindExtension(VexaFSExtensionsType type) override {
    return type == ExtensionTypeConfigureHDFolder ? GetExtension(0) : nullptr;
  }
  FSStatus SetFolder(const wchar16* path) override {
    if (path == nullptr) return StatusInvalidArgument;
    const std::u16string text(path, path + std::char_traits<wchar16>::length(path));
    std::error_code error;
    const fs::path folder = fs::absolute(fs::path(text), error);
    if (error || !fs::is_directory(folder, error)) return StatusInvalidArgument;
    VexaDestroy(m_volume);
    m_volume = new ReferenceVolume(folder);
    return StatusOk;
  }
  VEXA_DESTROY_SLOT(ReferenceDriver)

 private:
  IVexaFileSystemVolume* m_volume = nullptr;
};

const wchar16 kType[] = W16("VexaFSDriver");
const wchar16 kName[] = W16("Reference folder plug-in (tests)");
// The hostile mode's name for itself: an escape sequence that would turn the terminal red.
const wchar16 kHostileName[] = W16("Reference \x1b[31mhostile\x1b[0m plug-in");
int32_t g_interfaceVersion = 3;

}  // namespace

VEXA_EXPORT int32_t VEXA_PLUGIN_GetVersion() { return 0x10000; }
VEXA_EXPORT int32_t VEXA_PLUGIN_GetInterfaceVersion() { return g_interfaceVersion; }
VEXA_EXPORT void VEXA_PLUGIN_SetInterfaceVersion(int32_t version) { g_interfaceVersion = version; }
VEXA_EXPORT const wchar16* VEXA_PLUGIN_GetPluginType() { return kType; }
VEXA_EXPORT const wchar16* VEXA_PLUGIN_GetPluginName() {
  const char* hostile = std::getenv("VEXAFS_REFERENCE_HOSTILE");
  return hostile != nullptr && *hostile == '1' ? kHostileName : kName;
}
VEXA_EXPORT void VEXA_PLUGIN_SetVendorInformations(...) {}
VEXA_EXPORT IVexaMediumDriver* VexaFileSystemDriver_Create() { return new ReferenceDriver(); }
