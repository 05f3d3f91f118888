// An entry built from a record: its name, paths, cached answers, clone and bad input.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include "hdd/CHarddiskObject.h"
#include "tests/support/HostView.h"
#include "tests/support/TestSupport.h"

namespace vexa::test {
namespace {

// Builds a valid record whose three times all differ, so a getter that reads the wrong field fails
// its test. The access time lies 61 seconds after the write time, which changes both the minute
// and the second: 12:26:40 becomes 12:27:41.
CPortableFileInfo Record(const std::string& name, uint32_t attributes, uint64_t size) {
  CPortableFileInfo record;
  record.m_name = CBasicString(FromUtf8(name).c_str());
  record.m_attributes = attributes;
  record.m_size = size;
  record.m_lastWriteTime = CPortableTime(1600000000);  // 2020-09-13 12:26:40 UTC
  record.m_lastAccessTime = CPortableTime(1600000061);
  record.m_creationTime = CPortableTime(951782400);  // 2000-02-29 00:00:00 UTC
  record.m_valid = 1;
  return record;
}

TEST(HarddiskObject, DisplayNameAndFullPathFollowFromRecordAndParent) {
  const struct {
    const char* parent;
    const char* name;
    const char* displayName;
    const char* fullPath;
  } cases[] = {
      {"C:\\dir", "file.txt", "file.txt", "C:\\dir\\file.txt"},
      {"C:\\", "dir", "dir", "C:\\dir"},
      {"", "C:\\", "C", "C:\\"},
      {"", "x:\\", "x", "x:\\"},
      {"Z:\\a", "C:", "C:", "Z:\\a\\C:"},
      {"Z:\\a", "abc", "abc", "Z:\\a\\abc"},
      {"Z:\\a", "C:/", "C:/", "Z:\\a\\C:"},
      {"\\\\server\\share", "x", "x", "\\\\server\\share\\x"},
      {"Z:\\dir\\", "Name With Spaces", "Name With Spaces", "Z:\\dir\\Name With Spaces"},
  };
  for (const auto& c : cases) {
    CHarddiskObject entry(Record(c.name, 0, 5), FromUtf8(c.parent).c_str());
    EXPECT_EQ(ToUtf8(entry.GetName()), c.displayName) << c.parent << " + " << c.name;
    EXPECT_EQ(ToUtf8(entry.GetFullPath()), c.fullPath) << c.parent << " + " << c.name;
  }
}

TEST(HarddiskObject, AnswersFromTheRecordWithoutTheDisk) {
  // Nothing of this exists on disk: within the refresh interval every answer comes from
  // the record.
  const struct {
    // A folder is told by the bit 0x10, not by the whole value: 0x12 has another bit set and still
    // expects 1. The size 1ull << 40 would come out as 0 if it were cut to 32 bits.
    uint32_t attributes;
    uint64_t size;
    int32_t folder;
  } cases[] = {{0x20, 12345, 0}, {0x10, UINT64_MAX, 1}, {0x12, 0, 1}, {0x01, 1ull << 40, 0}};
  for (const auto& c : cases) {
    CHarddiskObject entry(Record("nowhere", c.attributes, c.size),
                          FromUtf8("Z:\\no\\such\\folder").c_str());
    EXPECT_EQ(entry.IsFolder(), c.folder);
    EXPECT_EQ(entry.GetSize(), c.size);
    EXPECT_EQ(entry.GetValue64(), -1);
    EXPECT_EQ(entry.GetExtensionCount(), 0);
    EXPECT_EQ(entry.GetExtension(0), nullptr);
    EXPECT_EQ(entry.FindExtension(ExtensionTypeConfigureHDFolder), nullptr);
    FSDateTime modified = {}, accessed = {}, created = {};
    ASSERT_EQ(entry.GetModificationTime(&modified), StatusOk);
    ASSERT_EQ(entry.GetAccessTime(&accessed), StatusOk);
    ASSERT_EQ(entry.GetCreationTime(&created), StatusOk);
    EXPECT_EQ(SecondsOfUtcRecord(modified), 1600000000);
    EXPECT_EQ(SecondsOfUtcRecord(accessed), 1600000061);
    EXPECT_EQ(SecondsOfUtcRecord(created), 951782400);
    EXPECT_EQ(created.year, 2000);
    EXPECT_EQ(created.month, 2);
    EXPECT_EQ(created.day, 29);
  }
}

TEST(HarddiskObject, ATimeLocalTimeCannotTakeGivesTheEpochRecord) {
  CPortableFileInfo record = Record("odd", 0x20, 1);
  record.m_lastWriteTime = CPortableTime(-1);
  record.m_lastAccessTime = CPortableTime(33000000000);  // year 3015
  CHarddiskObject entry(record, FromUtf8("Z:\\x").c_str());
  // The creation time keeps its ordinary value in this record, so its getter is left out of the
  // loop.
  for (FSStatus (CHarddiskObject::*getter)(FSDateTime*) :
       {&CHarddiskObject::GetModificationTime, &CHarddiskObject::GetAccessTime}) {
    FSDateTime stamp;
    // The filler exposes a field that the getter leaves unwritten: the status is StatusOk here, so
    // the caller relies on the whole record being filled in.
    std::memset(&stamp, 0x5A, sizeof(stamp));
    ASSERT_EQ((entry.*getter)(&stamp), StatusOk);
    EXPECT_EQ(stamp.reserved, 0);
    EXPECT_EQ(stamp.year, 1970);
    EXPECT_EQ(stamp.month, 1);
    EXPECT_EQ(stamp.day, 1);
    EXPECT_EQ(stamp.hour, 0);
    EXPECT_EQ(stamp.minute, 0);
    EXPECT_EQ(stamp.second, 0);
    EXPECT_EQ(stamp.standardUtcOffset, 0);
    EXPECT_EQ(stamp.daylightSaving, 0);
  }
}

TEST(HarddiskObject, NullOutputsAreRefusedWithoutEffect) {
  CHarddiskObject entry(Record("file", 0x20, 3), FromUtf8("Z:\\x").c_str());
  EXPECT_EQ(entry.GetModificationTime(nullptr), StatusInvalidArgument);
  EXPECT_EQ(entry.GetAccessTime(nullptr), StatusInvalidArgument);
  EXPECT_EQ(entry.GetCreationTime(nullptr), StatusInvalidArgument);
  // The entry is not a folder, yet the null pointer is reported rather than StatusNotFolder, so
  // the argument check has to come first.
  EXPECT_EQ(entry.GetFirstChild(nullptr), StatusInvalidArgument);
  EXPECT_EQ(entry.GetNextChild(nullptr), StatusInvalidArgument);
  EXPECT_EQ(entry.ReleaseChild(nullptr), StatusInvalidArgument);
  EXPECT_EQ(entry.OpenFile(nullptr), StatusInvalidArgument);
  EXPECT_EQ(entry.GetSize(), 3u);
}

TEST(HarddiskObject, ACloneIsIndependentAndHasNoChildren) {
  TempDir dir;
  dir.MakeDir(FromUtf8("folder"));
  dir.WriteFile(FromUtf8("folder/one"), "1");
  dir.WriteFile(FromUtf8("folder/two"), "22");
  CPortableFileInfo record = Record("folder", 0x10, UINT64_MAX);
  // The record's name joined to this parent gives the path of the real folder, so GetFirstChild
  // finds the two files on disk.
  auto* source = new CHarddiskObject(record, dir.Path().c_str());
  EntryPtr sourceOwner(source);
  IVexaFileSystemEntry* child = nullptr;
  ASSERT_EQ(source->GetFirstChild(&child), StatusOk);
  ASSERT_NE(child, nullptr);

  EntryPtr clone(source->Clone());
  ASSERT_TRUE(clone);
  EXPECT_NE(clone.get(), static_cast<IVexaFileSystemEntry*>(source));
  EXPECT_EQ(ToUtf8(clone->GetName()), "folder");
  EXPECT_EQ(clone->IsFolder(), 1);
  EXPECT_EQ(clone->GetSize(), UINT64_MAX);
  EXPECT_EQ(ToUtf8(dynamic_cast<CHarddiskObject*>(clone.get())->GetFullPath()),
            ToUtf8(source->GetFullPath()));
  // A copy is passed because child still stands for the source's running listing, which goes on
  // below. The refused calls must leave the copy as it was.
  IVexaFileSystemEntry* probe = child;
  EXPECT_EQ(clone->GetNextChild(&probe), StatusInvalidArgument);
  EXPECT_EQ(clone->ReleaseChild(&probe), StatusInvalidArgument);
  EXPECT_EQ(probe, child);
  EXPECT_EQ(ListNames(clone.get()).size(), 2u);
  clone.reset();
  // The source's listing is untouched by the clone's life and death.
  const std::string first = ToUtf8(child->GetName());
  // The order of the two files is not fixed, so the second child is only required to differ from
  // the first. The call after it ends the listing with StatusOk and null.
  ASSERT_EQ(source->GetNextChild(&child), StatusOk);
  ASSERT_NE(child, nullptr);
  EXPECT_NE(ToUtf8(child->GetName()), first);
  ASSERT_EQ(source->GetNextChild(&child), StatusOk);
  EXPECT_EQ(child, nullptr);
}

}  // namespace
}  // namespace vexa::test
