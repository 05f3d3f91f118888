/*
 * Builds comparable maps of a folder tree from two sides: WalkAsHost asks the host interfaces,
 * ReadDisk asks std::filesystem. Both key entries by path relative to the root, with forward
 * slashes, and leave out the root itself. Times are reduced to whole UTC seconds on both sides so
 * that the maps can be compared for equality. ListNames and FindChild use the same child protocol
 * as the walk, in which the folder hands out one child at a time and replaces it on the next call.
 */
#include "tests/support/HostView.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include "tests/support/TestSupport.h"

namespace vexa::test {

namespace {

using std::chrono::duration_cast;
using std::chrono::nanoseconds;
using std::chrono::seconds;

// The two clocks' difference, so that file times convert without a clock_cast.
nanoseconds FileClockMinusSystemClock() {
  // The clocks may count from different epochs. They are sampled one after the other, so the
  // result is off by the short time between the two calls.
  const auto file = std::filesystem::file_time_type::clock::now().time_since_epoch();
  const auto system = std::chrono::system_clock::now().time_since_epoch();
  return duration_cast<nanoseconds>(file) - duration_cast<nanoseconds>(system);
}

int64_t FloorSeconds(nanoseconds value) {
  // duration_cast rounds toward zero: -1.5 s gives -1, which is greater than the value, so the
  // step down gives -2.
  int64_t s = duration_cast<seconds>(value).count();
  if (nanoseconds(seconds(s)) > value) --s;
  return s;
}

// Days since 1970-01-01 of a proleptic Gregorian date.
int64_t DaysFromCivil(int64_t year, int64_t month, int64_t day) {
  // Counting years from March puts the leap day last. For 1970-01-01 the year becomes 1969, era 4,
  // yearOfEra 369, dayOfYear 306 and dayOfEra 135080; 4 * 146097 + 135080 - 719468 is 0.
  year -= month <= 2 ? 1 : 0;
  const int64_t era = (year >= 0 ? year : year - 399) / 400;
  const int64_t yearOfEra = year - era * 400;
  const int64_t dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  const int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  return era * 146097 + dayOfEra - 719468;
}

// Returns void because ASSERT_EQ leaves the function with a plain return; facts keeps what was
// gathered until then.
void WalkInto(IVexaFileSystemEntry* folder, const std::string& prefix, TreeFacts& facts) {
  IVexaFileSystemEntry* child = nullptr;
  FSStatus status = folder->GetFirstChild(&child);
  ASSERT_EQ(status, StatusOk) << prefix;
  while (child != nullptr) {
    const std::string path = prefix + ToUtf8(child->GetName());
    EntryFacts entry;
    entry.folder = child->IsFolder() == 1;
    FSDateTime modified = {}, accessed = {}, created = {};
    EXPECT_EQ(child->GetModificationTime(&modified), StatusOk) << path;
    EXPECT_EQ(child->GetAccessTime(&accessed), StatusOk) << path;
    EXPECT_EQ(child->GetCreationTime(&created), StatusOk) << path;
    entry.modificationTime = SecondsOfUtcRecord(modified);
    if (entry.folder) {
      EXPECT_EQ(child->GetSize(), UINT64_MAX) << path;
      WalkInto(child, path + "/", facts);
    } else {
      entry.size = child->GetSize();
      IVexaFileSystemFileHandle* raw = nullptr;
      EXPECT_EQ(child->OpenFile(&raw), StatusOk) << path;
      HandlePtr handle(raw);
      if (handle) entry.content = ReadAll(handle.get(), 4096);
    }
    facts[path] = entry;
    // The call takes the current child and puts the next one, or null at the end, in the same
    // variable. Everything wanted from the child, its whole subtree included, must be read before
    // this.
    status = folder->GetNextChild(&child);
    ASSERT_EQ(status, StatusOk) << path;
  }
}

}  // namespace

TreeFacts WalkAsHost(IVexaFileSystemEntry* folder) {
  TreeFacts facts;
  WalkInto(folder, "", facts);
  return facts;
}

TreeFacts ReadDisk(const std::filesystem::path& root) {
  TreeFacts facts;
  const nanoseconds offset = FileClockMinusSystemClock();
  for (const auto& item : std::filesystem::recursive_directory_iterator(root)) {
    EntryFacts entry;
    entry.folder = item.is_directory();
    const auto stamp = duration_cast<nanoseconds>(item.last_write_time().time_since_epoch());
    entry.modificationTime = FloorSeconds(stamp - offset);
    if (!entry.folder) {
      entry.size = item.file_size();
      std::ifstream in(item.path(), std::ios::binary);
      entry.content.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    const std::filesystem::path relative = std::filesystem::relative(item.path(), root);
    facts[relative.generic_u8string()] = entry;
  }
  return facts;
}

std::vector<std::string> ListNames(IVexaFileSystemEntry* folder) {
  std::vector<std::string> names;
  IVexaFileSystemEntry* child = nullptr;
  EXPECT_EQ(folder->GetFirstChild(&child), StatusOk);
  while (child != nullptr) {
    names.push_back(ToUtf8(child->GetName()));
    // Without the break, a failure that left child unchanged would loop forever.
    if (folder->GetNextChild(&child) != StatusOk) {
      ADD_FAILURE() << "GetNextChild failed after " << names.back();
      break;
    }
  }
  return names;
}

EntryPtr FindChild(IVexaFileSystemEntry* folder, const std::string& name) {
  IVexaFileSystemEntry* child = nullptr;
  EXPECT_EQ(folder->GetFirstChild(&child), StatusOk);
  while (child != nullptr) {
    if (ToUtf8(child->GetName()) == name) {
      // The clone must be taken before ReleaseChild, which ends the unfinished listing and takes
      // the child back.
      EntryPtr found(child->Clone());
      EXPECT_EQ(folder->ReleaseChild(&child), StatusOk);
      return found;
    }
    EXPECT_EQ(folder->GetNextChild(&child), StatusOk);
  }
  return EntryPtr();
}

std::string ReadAll(IVexaFileSystemFileHandle* handle, uint32_t chunk) {
  std::string content;
  std::string buffer(chunk, '\0');
  for (;;) {
    const int64_t n = handle->Read(&buffer[0], chunk);
    if (n < 0) {
      ADD_FAILURE() << "Read failed with status " << handle->GetLastErrorCode();
      break;
    }
    EXPECT_EQ(handle->GetLastErrorCode(), StatusOk);
    if (n == 0) break;
    content.append(buffer, 0, static_cast<size_t>(n));
  }
  return content;
}

int64_t SecondsOfUtcRecord(const FSDateTime& record) {
  return DaysFromCivil(record.year, record.month, record.day) * 86400 + record.hour * 3600 +
         record.minute * 60 + record.second;
}

void SetModificationTime(const std::filesystem::path& path, int64_t secondsSince1970) {
  // Half a second past the wanted second, so that clock sampling cannot move it across.
  const nanoseconds target = seconds(secondsSince1970) + std::chrono::milliseconds(500);
  // ReadDisk subtracts the same clock difference, and its FloorSeconds drops the extra half
  // second.
  const auto stamp = std::filesystem::file_time_type(
      duration_cast<std::filesystem::file_time_type::duration>(target +
                                                               FileClockMinusSystemClock()));
  std::filesystem::last_write_time(path, stamp);
}

int64_t NowSeconds() {
  return duration_cast<seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

}  // namespace vexa::test
