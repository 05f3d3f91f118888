/*
 * Walks an entry tree depth first through the host interfaces and turns what it sees into a
 * WalkRecord. Every entry goes through the same step: times, size and kind are read first, then a
 * folder is listed and each child walked in turn, while a file is opened, read to the end and
 * partly read again after seeks. The options and the record are shared by all steps, which only
 * append to the record. A violation is noted without being thrown, so one walk can report several.
 */
#include "tests/hardening/HostWalk.h"

#include <cstring>
#include "tests/support/TestSupport.h"
#include "tools/vexafs/host/OwnedObjects.h"

namespace vexa::test {
namespace {

using vexafs::host::OwnedHandle;

std::string Text(const FSDateTime& t) {
  return std::to_string(t.year) + "-" + std::to_string(t.month) + "-" + std::to_string(t.day) + " " +
         std::to_string(t.hour) + ":" + std::to_string(t.minute) + ":" + std::to_string(t.second) +
         " z" + std::to_string(t.standardUtcOffset) + " d" + std::to_string(t.daylightSaving) +
         " r" + std::to_string(t.reserved);
}

// The statuses accepted after Read or Seek has returned -1; any other one, StatusOk included,
// becomes a violation.
bool IsReadOrSeekStatus(FSStatus status) {
  return status == StatusEndOfFile || status == StatusFailed || status == StatusInvalidHandle ||
         status == StatusSharingViolation;
}

// Holds references only, so the options and the record must outlive it; WalkTree uses it as a
// temporary within one expression.
class Walker {
 public:
  Walker(const WalkOptions& options, WalkRecord& record) : m_options(options), m_record(record) {}

  void Entry(IVexaFileSystemEntry* entry, const std::string& path) {
    // Must run before the first getter: a tick moved any later would let that getter answer from
    // the cached record.
    if (m_options.beforeInformation) m_options.beforeInformation();
    const FSDateTime modified = Time(&IVexaFileSystemEntry::GetModificationTime, entry, path, "modified");
    const FSDateTime created = Time(&IVexaFileSystemEntry::GetCreationTime, entry, path, "created");
    // Called for its status checks alone. The value stays out of the events, since the walk's own
    // reads would make two walks of an unchanged tree differ.
    Time(&IVexaFileSystemEntry::GetAccessTime, entry, path, "accessed");  // moves on reads
    const uint64_t size = entry->GetSize();
    const bool folder = entry->IsFolder() != 0;
    if (entry->GetValue64() != -1) Violation("GetValue64 " + path);
    m_record.events.push_back(path + (folder ? " folder" : " file") + " size=" + std::to_string(size) +
                              " m=" + Text(modified) + " c=" + Text(created));
    if (folder) {
      m_record.folders.push_back(path);
      Children(entry, path);
    } else {
      NoChildren(entry, path);
      Contents(entry, path);
    }
  }

 private:
  // A time getter; a failed refresh (10) must leave the record untouched, and the next call
  // within the interval serves the cached record.
  FSDateTime Time(FSStatus (IVexaFileSystemEntry::*getter)(FSDateTime*), IVexaFileSystemEntry* entry,
                  const std::string& path, const char* which) {
    FSDateTime value;
    // A recognisable fill, so that a getter which fails and yet writes to the time shows up in the
    // comparison below.
    std::memset(&value, 0x5A, sizeof value);
    const FSDateTime untouched = value;
    FSStatus status = (entry->*getter)(&value);
    if (status == StatusReadFailed) {
      if (std::memcmp(&value, &untouched, sizeof value) != 0) Violation("failed refresh wrote the time " + path);
      m_record.failures.push_back(std::string("refresh ") + which + " " + path + " 10");
      // This status replaces the first one, so a second failure in a row ends as a violation in
      // the check below.
      status = (entry->*getter)(&value);
    }
    if (status != StatusOk) Violation(std::string("time ") + which + " " + path + " " + std::to_string(status));
    return value;
  }

  void Children(IVexaFileSystemEntry* folder, const std::string& path) {
    int marker = 0;
    // A non-null start value shows whether the call really sets the pointer to null when it has no
    // child to give.
    IVexaFileSystemEntry* child = reinterpret_cast<IVexaFileSystemEntry*>(&marker);
    FSStatus status = folder->GetFirstChild(&child);
    if (status != StatusOk) Violation("GetFirstChild " + path + " " + std::to_string(status));
    if (status != StatusOk && child != nullptr) Violation("GetFirstChild failed but gave a child " + path);
    while (status == StatusOk && child != nullptr) {
      const std::string name = ToUtf8(child->GetName());
      // The child's whole subtree is walked before GetNextChild, so a listing stays running on
      // each level above. Paths get no leading slash: "sub" below the root, then "sub/c.txt".
      Entry(child, path.empty() ? name : path + "/" + name);
      status = folder->GetNextChild(&child);
      if (status != StatusOk) Violation("GetNextChild " + path + " " + std::to_string(status));
    }
    m_record.events.push_back("end " + path);
  }

  void NoChildren(IVexaFileSystemEntry* file, const std::string& path) {
    int marker = 0;
    IVexaFileSystemEntry* child = reinterpret_cast<IVexaFileSystemEntry*>(&marker);
    if (file->GetFirstChild(&child) != StatusNotFolder || child != nullptr)
      Violation("GetFirstChild on a file " + path);
  }

  // A file that cannot be opened or read through gets no data event and no entry in the record's
  // files. With 10000 bytes the seek to the end must give 10000, the middle is 5000, and the
  // second read must equal the last 5000 bytes. An empty file has its middle at 0 and an empty
  // tail.
  void Contents(IVexaFileSystemEntry* file, const std::string& path) {
    OwnedHandle handle = Open(file, path);
    if (!handle) return;
    std::string content;
    if (!ReadToEnd(handle.get(), path, content)) return;
    const int64_t end = SeekTo(handle.get(), 0, 2, path);
    if (end != static_cast<int64_t>(content.size())) Violation("seek to end " + path + " " + std::to_string(end));
    const int64_t middle = static_cast<int64_t>(content.size() / 2);
    std::string tail;
    if (SeekTo(handle.get(), middle, 0, path) != middle) Violation("seek to middle " + path);
    else if (ReadToEnd(handle.get(), path, tail) && tail != content.substr(middle))
      Violation("read after seek differs " + path);
    // std::hash need only be stable within one run of the program, so these lines can be compared
    // between walks of one process but not stored as expected values.
    m_record.events.push_back("data " + path + " " + std::to_string(content.size()) + " " +
                              std::to_string(std::hash<std::string>()(content)));
    m_record.files[path] = content;
  }

  // Only StatusFailed with a null handle earns the second attempt; any other failure, or a handle
  // given along with a failure, is a violation at once.
  OwnedHandle Open(IVexaFileSystemEntry* file, const std::string& path) {
    for (int attempt = 0; attempt < 2; ++attempt) {
      int marker = 0;
      IVexaFileSystemFileHandle* handle = reinterpret_cast<IVexaFileSystemFileHandle*>(&marker);
      const FSStatus status = file->OpenFile(&handle);
      if (status == StatusOk && handle != nullptr) return OwnedHandle(handle);
      if (status != StatusFailed || handle != nullptr) {
        Violation("OpenFile " + path + " " + std::to_string(status));
        return OwnedHandle();
      }
      m_record.failures.push_back("open " + path + " 3");
    }
    Violation("OpenFile failed twice " + path);
    return OwnedHandle();
  }

  // One retry is allowed for the whole read, not one per chunk. Content read before the failure is
  // kept, so the handle must resume where the last good read ended, or the content comes out
  // wrong. Short reads just continue; only a count of 0 ends with true. 10000 bytes in chunks of
  // 4096 arrive as 4096, 4096, 1808 and 0.
  bool ReadToEnd(IVexaFileSystemFileHandle* handle, const std::string& path, std::string& content) {
    std::string buffer(m_options.readChunk, '\0');
    bool retried = false;
    for (;;) {
      const int64_t got = handle->Read(&buffer[0], buffer.size());
      if (got == -1) {
        const FSStatus status = handle->GetLastErrorCode();
        if (!IsReadOrSeekStatus(status)) Violation("read status " + path + " " + std::to_string(status));
        m_record.failures.push_back("read " + path + " " + std::to_string(status));
        if (retried) {
          Violation("read failed twice " + path);
          return false;
        }
        retried = true;
        continue;
      }
      // Also checks that a successful retry has cleared the error left by the failed read.
      if (handle->GetLastErrorCode() != StatusOk) Violation("status after a read " + path);
      // Has to come before the append, which trusts the count as a length within the buffer.
      if (got < 0 || static_cast<uint64_t>(got) > buffer.size()) {
        Violation("read count " + path + " " + std::to_string(got));
        return false;
      }
      if (got == 0) return true;
      content.append(buffer, 0, static_cast<size_t>(got));
    }
  }

  // The callers pass origin 0 (start) or 2 (end), so repeating the seek cannot add up distances.
  // If the retry fails too, -1 goes back and the caller's position check notes it as well.
  int64_t SeekTo(IVexaFileSystemFileHandle* handle, int64_t distance, int32_t origin, const std::string& path) {
    int64_t position = handle->Seek(distance, origin);
    if (position == -1) {
      const FSStatus status = handle->GetLastErrorCode();
      if (!IsReadOrSeekStatus(status)) Violation("seek status " + path + " " + std::to_string(status));
      m_record.failures.push_back("seek " + path + " " + std::to_string(status));
      position = handle->Seek(distance, origin);
    }
    if (handle->GetLastErrorCode() != StatusOk) Violation("status after a seek " + path);
    return position;
  }

  void Violation(const std::string& what) { m_record.violations.push_back(what); }

  const WalkOptions& m_options;
  WalkRecord& m_record;
};

}  // namespace

WalkRecord WalkTree(IVexaFileSystemEntry* root, const WalkOptions& options) {
  WalkRecord record;
  Walker(options, record).Entry(root, "");
  return record;
}

}  // namespace vexa::test
