#include "tools/vexafs/image/PluginStream.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <new>
#include <type_traits>
#include <vector>
#include "tools/vexafs/host/FileContent.h"
#include "tools/vexafs/host/StatusMeaning.h"

namespace vexafs::image {

namespace {

// libisofs's stream record (its header declares it for C only, with a member named
// "class"): the methods, the reference count and the instance data, in this order.
struct StreamRecord {
  IsoStreamIface* methods;
  int refcount;
  void* data;
};
static_assert(std::is_standard_layout_v<StreamRecord>);

// Identifies these streams among libisofs's own kinds: streams of one file on disk share
// their content; each of the others has a serial of its own.
constexpr unsigned int kDiskFileId = 0x56584653;
constexpr unsigned int kSerialId = 0x56584654;
std::atomic<ino_t> g_nextSerial{1};

class FileSource {
 public:
  FileSource(FileFinder& finder, uint32_t folder, uint32_t index, const std::string& path, uint64_t size,
             std::optional<DiskFile> disk, ImageReport& report)
      : m_finder(finder), m_folder(folder), m_index(index), m_path(path), m_size(size), m_report(report),
        m_disk(disk ? *disk : DiskFile{0, g_nextSerial++}), m_fromDisk(disk.has_value()) {}

  int Open() {
    m_delivered = 0;
    m_at = m_filled = 0;
    m_ended = m_failed = false;
    IVexaFileSystemEntry* entry = m_finder.Find(m_folder, m_index, m_path.substr(m_path.rfind('/') + 1));
    if (entry == nullptr) {
      Fail("no longer listed by the plug-in");
      return 1;
    }
    FSStatus status = StatusOk;
    m_handle = host::OpenThroughPlugin(entry, status);
    if (!m_handle) {
      // The plug-in's status says little; the disk can tell what the entry is.
      const std::string special = m_report.SpecialKindAt(m_path);
      Fail(special.empty() ? "cannot open through the plug-in: " + host::DescribeStatus(status)
                           : special + ": its content is not read");
    } else {
      // Room for the whole of a small file and the end-of-file read after it.
      m_buffer.resize(static_cast<size_t>(std::min<uint64_t>(m_size + 1, host::kChunkSize)));
    }
    return 1;
  }

  int Read(char* out, size_t count) {
    size_t done = 0;
    while (done < count && m_delivered < m_size) {
      if (m_at == m_filled && !Refill()) {
        const size_t zeros = static_cast<size_t>(std::min<uint64_t>(count - done, m_size - m_delivered));
        std::memset(out + done, 0, zeros);
        done += zeros;
        m_delivered += zeros;
        break;
      }
      const size_t n = static_cast<size_t>(
          std::min<uint64_t>({count - done, m_filled - m_at, m_size - m_delivered}));
      std::memcpy(out + done, m_buffer.data() + m_at, n);
      m_at += n;
      done += n;
      m_delivered += n;
    }
    // The writer asks for one block at a time: the progress hears of whole chunks.
    m_unreported += done;
    if (m_unreported >= host::kChunkSize) ReportBytes();
    return static_cast<int>(done);
  }

  int Close() {
    // (A writer that stops early, when interrupted, closes a stream before its end.)
    if (m_handle && !m_failed && m_delivered == m_size && (m_at < m_filled || Refill()))
      Fail("grew beyond the " + std::to_string(m_size) + " bytes the plug-in reported; the image holds those");
    m_handle.reset();
    std::vector<char>().swap(m_buffer);
    ReportBytes();
    m_report.FileDone(m_path);
    return 1;
  }

  off_t size() const { return static_cast<off_t>(m_size); }
  void Identity(unsigned int* fileSystem, dev_t* device, ino_t* inode) const {
    *fileSystem = m_fromDisk ? kDiskFileId : kSerialId;
    *device = m_disk.device;
    *inode = m_disk.inode;
  }

 private:
  // Reads the next chunk; false when no more bytes come (end of file or failure).
  bool Refill() {
    m_at = m_filled = 0;
    if (m_failed) return false;
    if (!m_ended) {
      FSStatus status = StatusOk;
      const int64_t n = host::ReadFull(m_handle.get(), m_buffer.data(), m_buffer.size(), status);
      if (n < 0) {
        Fail("read through the plug-in failed at byte " + std::to_string(m_delivered) + ": " + host::DescribeStatus(status));
        return false;
      }
      m_filled = static_cast<size_t>(n);
      m_ended = m_filled < m_buffer.size();
    }
    if (m_filled == 0 && m_delivered < m_size)
      Fail("the plug-in delivered " + std::to_string(m_delivered) + " of " + std::to_string(m_size) + " bytes");
    return m_filled > 0;
  }

  void ReportBytes() {
    if (m_unreported > 0) m_report.AddBytes(m_unreported);
    m_unreported = 0;
  }

  void Fail(const std::string& reason) {
    m_failed = true;
    const std::string zeros = "; the image holds zeros from byte " + std::to_string(m_delivered) + " on";
    m_report.Fail(m_path + ": " + reason + (m_delivered < m_size ? zeros : ""));
  }

  FileFinder& m_finder;
  uint32_t m_folder;
  uint32_t m_index;
  std::string m_path;
  uint64_t m_size;
  ImageReport& m_report;
  DiskFile m_disk;  // or a serial of its own
  bool m_fromDisk;
  host::OwnedHandle m_handle;
  std::vector<char> m_buffer;
  size_t m_at = 0;
  size_t m_filled = 0;
  uint64_t m_delivered = 0;
  uint64_t m_unreported = 0;  // delivered, not yet added to the progress
  bool m_ended = false;
  bool m_failed = false;
};

FileSource& SourceOf(IsoStream* stream) {
  return *static_cast<FileSource*>(reinterpret_cast<StreamRecord*>(stream)->data);
}

int OpenStream(IsoStream* stream) { return SourceOf(stream).Open(); }
int CloseStream(IsoStream* stream) { return SourceOf(stream).Close(); }
off_t StreamSize(IsoStream* stream) { return SourceOf(stream).size(); }
int ReadStream(IsoStream* stream, void* buffer, size_t count) {
  return SourceOf(stream).Read(static_cast<char*>(buffer), count);
}
int IsRepeatable(IsoStream*) { return 1; }
void StreamId(IsoStream* stream, unsigned int* fileSystem, dev_t* device, ino_t* inode) {
  SourceOf(stream).Identity(fileSystem, device, inode);
}
// libisofs frees the record itself after this.
void FreeStream(IsoStream* stream) { delete &SourceOf(stream); }
int UpdateSize(IsoStream*) { return 1; }

IsoStreamIface g_methods = {1, {'u', 's', 'e', 'r'}, OpenStream, CloseStream, StreamSize, ReadStream,
                            IsRepeatable, StreamId, FreeStream, UpdateSize, nullptr, nullptr, nullptr};

}  // namespace

IsoStream* NewPluginStream(FileFinder& finder, uint32_t folder, uint32_t index, const std::string& path,
                           uint64_t size, std::optional<DiskFile> disk, ImageReport& report) {
  // Allocated as libisofs allocates its own records, which it releases with free().
  auto* record = static_cast<StreamRecord*>(std::malloc(sizeof(StreamRecord)));
  if (record == nullptr) throw std::bad_alloc();
  *record = StreamRecord{&g_methods, 1, new FileSource(finder, folder, index, path, size, disk, report)};
  return reinterpret_cast<IsoStream*>(record);
}

}  // namespace vexafs::image
