#include "tools/vexafs/host/FolderListing.h"

#include <algorithm>
#include "tools/vexafs/disk/NameSafety.h"
#include "tools/vexafs/disk/SystemNames.h"

namespace vexafs::host {

FolderListing::CompactTime FolderListing::Pack(FSStatus status, const FSDateTime& value) {
  CompactTime time;
  time.year = value.year;
  time.status = status;
  time.standardUtcOffset = static_cast<int16_t>(value.standardUtcOffset);
  time.second = static_cast<int8_t>(value.second);
  time.minute = static_cast<int8_t>(value.minute);
  time.hour = static_cast<int8_t>(value.hour);
  time.day = static_cast<int8_t>(value.day);
  time.month = static_cast<int8_t>(value.month);
  // Only the sign is kept; a plain cast to int8_t could change the meaning, as 256 would become 0.
  time.daylightSaving = static_cast<int8_t>(value.daylightSaving > 0 ? 1 : (value.daylightSaving < 0 ? -1 : 0));
  return time;
}

EntryTime FolderListing::Unpack(const CompactTime& time) {
  EntryTime out;
  out.status = time.status;
  out.value.year = time.year;
  out.value.standardUtcOffset = time.standardUtcOffset;
  out.value.second = time.second;
  out.value.minute = time.minute;
  out.value.hour = time.hour;
  out.value.day = time.day;
  out.value.month = time.month;
  out.value.daylightSaving = time.daylightSaving;
  return out;
}

// Stores a slot even when the getter fails, with its status, because Info finds times by a fixed
// number of slots per entry.
void FolderListing::ReadTime(FSStatus (IVexaFileSystemEntry::*getter)(FSDateTime*), IVexaFileSystemEntry* child) {
  FSDateTime value = {};
  const FSStatus status = (child->*getter)(&value);
  m_times.push_back(Pack(status, value));
}

void FolderListing::Read(IVexaFileSystemEntry* folder, InfoFields fields, bool cloneFiles) {
  m_names.clear();
  m_records.clear();
  m_times.clear();
  m_folders.clear();
  m_files.clear();
  m_filesCloned = cloneFiles;
  m_timesPerEntry = fields == InfoFields::All ? 3 : (fields == InfoFields::SizeAndModified ? 1 : 0);
  IVexaFileSystemEntry* child = nullptr;
  if (folder->GetFirstChild(&child) != StatusOk) return;
  while (child != nullptr) {
    Record record;
    record.position = static_cast<uint32_t>(m_records.size());
    record.nameOffset = static_cast<uint32_t>(m_names.size());
    os::AppendDiskName(m_names, child->GetName());
    record.nameLength = static_cast<uint32_t>(m_names.size() - record.nameOffset);
    record.isFolder = child->IsFolder() != 0;
    record.safe = os::IsSafeName(child->GetName());
    record.size = child->GetSize();
    if (m_timesPerEntry > 0) ReadTime(&IVexaFileSystemEntry::GetModificationTime, child);
    if (m_timesPerEntry > 1) {
      ReadTime(&IVexaFileSystemEntry::GetAccessTime, child);
      ReadTime(&IVexaFileSystemEntry::GetCreationTime, child);
    }
    if (record.isFolder) {
      m_folders.emplace_back(record.position, OwnedEntry(child->Clone()));
    } else if (m_filesCloned) {
      if (m_files.size() < kFileClones) {
        m_files.emplace_back(record.position, OwnedEntry(child->Clone()));
      } else {
        m_files.clear();
        m_filesCloned = false;
      }
    }
    m_records.push_back(record);
    if (folder->GetNextChild(&child) != StatusOk) {
      folder->ReleaseChild(&child);
      break;
    }
  }
  const char* names = m_names.data();
  std::sort(m_records.begin(), m_records.end(), [names](const Record& a, const Record& b) {
    return std::string_view(names + a.nameOffset, a.nameLength) < std::string_view(names + b.nameOffset, b.nameLength);
  });
}

// The binary search relies on clones being appended in rising position; null means no clone was
// kept.
IVexaFileSystemEntry* FolderListing::Lookup(const Clones& clones, uint32_t position) {
  auto match = std::lower_bound(clones.begin(), clones.end(), position,
                                [](const auto& clone, uint32_t at) { return clone.first < at; });
  return match != clones.end() && match->first == position ? match->second.get() : nullptr;
}

IVexaFileSystemEntry* FolderListing::Entry(size_t i) const {
  return Lookup(m_records[i].isFolder ? m_folders : m_files, m_records[i].position);
}

EntryInfo FolderListing::Info(size_t i, std::string_view path) const {
  const Record& record = m_records[i];
  EntryInfo info;
  info.name = std::string(Name(i));
  info.path = std::string(path);
  info.isFolder = record.isFolder;
  info.size = record.size;
  // With three times per entry, position 4 starts at slot 12.
  const CompactTime* times = m_times.data() + record.position * m_timesPerEntry;
  if (m_timesPerEntry > 0) info.modified = Unpack(times[0]);
  if (m_timesPerEntry > 1) {
    info.accessed = Unpack(times[1]);
    info.created = Unpack(times[2]);
  }
  return info;
}

// Needs the same ordering as the sort in Read. Among "a" and "c", a search for "b" stops at index
// 1, where the name differs, so the result is size(), 2.
size_t FolderListing::Find(std::string_view name) const {
  const char* names = m_names.data();
  auto match = std::lower_bound(m_records.begin(), m_records.end(), name, [names](const Record& record, std::string_view wanted) {
    return std::string_view(names + record.nameOffset, record.nameLength) < wanted;
  });
  const size_t at = static_cast<size_t>(match - m_records.begin());
  return at < size() && Name(at) == name ? at : size();
}

}  // namespace vexafs::host
