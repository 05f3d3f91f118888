// Reading files through the host's file handle: sizes, positions, the status codes, and a
// handle's independence from the tree that opened it.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <string>
#include "hdd/CHDDFileSystemVolume.h"
#include "hdd/CHarddiskFileHandle.h"
#include "platform/Win32.h"
#include "plugin/CHDDFileSystemDriver.h"
#include "tests/support/HostView.h"
#include "tests/support/TestSupport.h"

namespace vexa::test {
namespace {

class FileHandle : public ::testing::Test {
 protected:
  void SetUp() override {
    // The digits equal their offsets, so a byte that was read tells the position it came from.
    m_dir.WriteFile(FromUtf8("ten.bin"), "0123456789");
    m_dir.MakeDir(FromUtf8("folder"));
    m_volume.reset(new CHDDFileSystemVolume(m_dir.Path().c_str()));
    ASSERT_NE(m_volume->GetRootEntry(), nullptr);
  }
  // Opens a child of the mounted folder; null (and a test failure) when it cannot.
  HandlePtr Open(const std::string& name) {
    // The entry is let go on return while the handle stays in use, so the tests built on Open also
    // need a handle that does not depend on its entry.
    EntryPtr entry = FindChild(m_volume->GetRootEntry(), name);
    // ASSERT macros return without a value and cannot be used here, hence the check and the
    // explicit return.
    EXPECT_TRUE(entry) << name;
    if (!entry) return HandlePtr();
    IVexaFileSystemFileHandle* raw = nullptr;
    EXPECT_EQ(entry->OpenFile(&raw), StatusOk) << name;
    return HandlePtr(raw);
  }

  // Declared before the volume, so the volume is destroyed first, while this object still exists.
  TempDir m_dir;
  VolumePtr m_volume;
};

TEST_F(FileHandle, ReadsInPiecesUpToTheEndAndThenZero) {
  HandlePtr handle = Open("ten.bin");
  ASSERT_TRUE(handle);
  char buffer[8] = {};
  // Ten bytes in requests of four give 4, 4, 2, 0 and 0; the last step shows that the end can be
  // read again without a failure.
  const struct {
    int64_t count;
    const char* bytes;
  } steps[] = {{4, "0123"}, {4, "4567"}, {4, "89"}, {4, ""}, {4, ""}};
  for (const auto& step : steps) {
    const int64_t n = handle->Read(buffer, static_cast<uint64_t>(step.count));
    EXPECT_EQ(n, static_cast<int64_t>(std::strlen(step.bytes)));
    EXPECT_EQ(handle->GetLastErrorCode(), StatusOk);
    EXPECT_EQ(std::string(buffer, static_cast<size_t>(n > 0 ? n : 0)), step.bytes);
  }
}

TEST_F(FileHandle, ACountOfZeroAndTheHighHalfOfTheCountReadNothingExtra) {
  HandlePtr handle = Open("ten.bin");
  ASSERT_TRUE(handle);
  char buffer[8] = {};
  EXPECT_EQ(handle->Read(buffer, 0), 0);
  EXPECT_EQ(handle->GetLastErrorCode(), StatusOk);
  // A distance of 0 from origin 1 moves nothing and returns the current position.
  EXPECT_EQ(handle->Seek(0, 1), 0);
  // Only the low 32 bits count: 2^32 + 3 reads 3 bytes.
  EXPECT_EQ(handle->Read(buffer, (1ull << 32) | 3u), 3);
  EXPECT_EQ(std::string(buffer, 3), "012");
  // 2^32 has a low half of zero, so nothing is read and the position stays at 3.
  EXPECT_EQ(handle->Read(buffer, 1ull << 32), 0);
  EXPECT_EQ(handle->Seek(0, 1), 3);
  // No buffer: nothing to read into is no failure, something to read is one.
  EXPECT_EQ(handle->Read(nullptr, 0), 0);
  EXPECT_EQ(handle->GetLastErrorCode(), StatusOk);
  EXPECT_EQ(handle->Read(nullptr, 4), -1);
  EXPECT_EQ(handle->GetLastErrorCode(), StatusFailed);
  EXPECT_EQ(handle->Read(buffer, 1), 1);
  EXPECT_EQ(handle->GetLastErrorCode(), StatusOk);
}

// Origins other than 1 and 2 count from the start, so 5 from 9 gives 5 and 3 from -7 gives 3. From
// the end, -11 would mean 10 - 11 = -1, which is refused with the position still 3; 25 lies past
// the end and is accepted.
TEST_F(FileHandle, SeekFromEveryOrigin) {
  HandlePtr handle = Open("ten.bin");
  ASSERT_TRUE(handle);
  // Each step starts where the one before left the position; the byte read after a
  // successful seek is checked, and a failed seek leaves the position where it was.
  const struct {
    int64_t distance;
    int32_t origin;
    int64_t result;
    FSStatus status;
    int64_t positionAfter;
  } steps[] = {
      {0, 2, 10, StatusOk, 10},  {0, 0, 0, StatusOk, 0},    {5, 9, 5, StatusOk, 5},
      {2, 1, 7, StatusOk, 7},    {-3, 1, 4, StatusOk, 4},   {-1, 2, 9, StatusOk, 9},
      {3, -7, 3, StatusOk, 3},   {-1, 0, -1, StatusFailed, 3},
      {-4, 1, -1, StatusFailed, 3}, {-11, 2, -1, StatusFailed, 3},
      {25, 0, 25, StatusOk, 25}, {0, 1, 25, StatusOk, 25}, {1, 0, 1, StatusOk, 1},
      // Beyond the 64-bit range from the end or from the position: refused, not wrapped.
      {INT64_MAX - 3, 2, -1, StatusFailed, 1}, {INT64_MAX, 1, -1, StatusFailed, 1},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(testing::Message() << step.distance << " from " << step.origin);
    EXPECT_EQ(handle->Seek(step.distance, step.origin), step.result);
    EXPECT_EQ(handle->GetLastErrorCode(), step.status);
    // This query succeeds and replaces the status, so the status of the step has to be checked
    // before it.
    EXPECT_EQ(handle->Seek(0, 1), step.positionAfter);
    EXPECT_EQ(handle->GetLastErrorCode(), StatusOk);
  }
  char byte = 0;
  EXPECT_EQ(handle->Read(&byte, 1), 1);
  EXPECT_EQ(byte, '1');
  EXPECT_EQ(handle->Seek(100, 0), 100);
  EXPECT_EQ(handle->Read(&byte, 1), 0);  // past the end: nothing, and no failure
  EXPECT_EQ(handle->GetLastErrorCode(), StatusOk);
}

TEST_F(FileHandle, FoldersAndFilesLockedByAWriterDoNotOpen) {
  IVexaFileSystemEntry* root = m_volume->GetRootEntry();
  EntryPtr folder = FindChild(root, "folder");
  ASSERT_TRUE(folder);
  // A non-null address of something else serves as the start value; OpenFile must replace it by
  // null when it fails.
  IVexaFileSystemFileHandle* handle = reinterpret_cast<IVexaFileSystemFileHandle*>(&root);
  EXPECT_EQ(folder->OpenFile(&handle), StatusFailed);
  EXPECT_EQ(handle, nullptr);
  handle = reinterpret_cast<IVexaFileSystemFileHandle*>(&root);
  EXPECT_EQ(root->OpenFile(&handle), StatusFailed);
  EXPECT_EQ(handle, nullptr);

  EntryPtr file = FindChild(root, "ten.bin");
  ASSERT_TRUE(file);
  const WString path = m_dir.Join(FromUtf8("ten.bin"));
  // This writer shares reading and writing, so the refusal comes from the sharing that OpenFile
  // asks for, which does not admit an open writer.
  HANDLE writer = CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                              nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(writer, INVALID_HANDLE_VALUE);
  handle = reinterpret_cast<IVexaFileSystemFileHandle*>(&root);
  EXPECT_EQ(file->OpenFile(&handle), StatusFailed);
  EXPECT_EQ(handle, nullptr);
  CloseHandle(writer);
  // The same entry opens once the writer is gone, so the earlier refusal must not be remembered.
  ASSERT_EQ(file->OpenFile(&handle), StatusOk);
  HandlePtr owner(handle);
  EXPECT_EQ(ReadAll(handle, 3), "0123456789");
  EXPECT_EQ(m_dir.ReadFile(FromUtf8("ten.bin")), "0123456789");
}

TEST_F(FileHandle, ReadersShareAndWritersAreRefusedWhileOpen) {
  HandlePtr first = Open("ten.bin");
  HandlePtr second = Open("ten.bin");
  ASSERT_TRUE(first);
  ASSERT_TRUE(second);
  // Each handle keeps its own position: the second starts at byte 0 though the first has read
  // four.
  char a[4] = {}, b[4] = {};
  EXPECT_EQ(first->Read(a, 4), 4);
  EXPECT_EQ(second->Read(b, 2), 2);
  EXPECT_EQ(std::string(a, 4), "0123");
  EXPECT_EQ(std::string(b, 2), "01");
  const WString path = m_dir.Join(FromUtf8("ten.bin"));
  HANDLE writer = CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                              nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  EXPECT_EQ(writer, INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
  // Reached with a valid handle only if the test has failed; closing it keeps the file free for
  // removal.
  if (writer != INVALID_HANDLE_VALUE) CloseHandle(writer);
}

TEST_F(FileHandle, AFileThatVanishedAfterListingDoesNotOpen) {
  EntryPtr file = FindChild(m_volume->GetRootEntry(), "ten.bin");
  ASSERT_TRUE(file);
  // Removed after the lookup, so the entry exists while its file does not.
  std::filesystem::remove(m_dir.Native(FromUtf8("ten.bin")));
  IVexaFileSystemFileHandle* handle = reinterpret_cast<IVexaFileSystemFileHandle*>(&file);
  EXPECT_EQ(file->OpenFile(&handle), StatusFailed);
  EXPECT_EQ(handle, nullptr);
  EXPECT_EQ(file->GetSize(), 10u);  // still the listed record
}

TEST(HarddiskFileHandle, OutlivesEntryVolumeAndDriver) {
  TempDir dir;
  dir.WriteFile(FromUtf8("keep.txt"), "still readable");
  DriverPtr driver(new CHDDFileSystemDriver);
  auto* configure = static_cast<IVexaFSMediumExtConfigureHDFolder*>(
      driver->FindExtension(ExtensionTypeConfigureHDFolder));
  ASSERT_NE(configure, nullptr);
  ASSERT_EQ(configure->SetFolder(dir.Path().c_str()), StatusOk);
  HandlePtr handle;
  {
    EntryPtr file = FindChild(driver->GetVolume(0)->GetRootEntry(), "keep.txt");
    ASSERT_TRUE(file);
    IVexaFileSystemFileHandle* raw = nullptr;
    ASSERT_EQ(file->OpenFile(&raw), StatusOk);
    handle.reset(raw);
    // Reading "still" first moves the position to 5, and the later read has to go on from there
    // after entry, volume and driver are gone.
    char first[5] = {};
    ASSERT_EQ(handle->Read(first, 5), 5);
  }
  driver.reset();
  EXPECT_EQ(ReadAll(handle.get(), 4), " readable");
  EXPECT_EQ(handle->Seek(0, 0), 0);
  EXPECT_EQ(ReadAll(handle.get(), 100), "still readable");
}

TEST(HarddiskFileHandle, SparseFileBeyondFourGigabytes) {
  TempDir dir;
  const uint64_t size = (5ull << 30) + 7;
  // The last byte below 4 GiB, the byte at 4 GiB, and the last byte of the file.
  const uint64_t markers[] = {0xFFFFFFFFull, 0x100000000ull, size - 1};
  {
    // Creates the empty file, because the fstream below opens for reading and writing and does not
    // create one.
    std::ofstream out(dir.Native(FromUtf8("sparse.bin")), std::ios::binary);
    ASSERT_TRUE(out);
  }
  std::filesystem::resize_file(dir.Native(FromUtf8("sparse.bin")), size);
  {
    std::fstream out(dir.Native(FromUtf8("sparse.bin")),
                     std::ios::binary | std::ios::in | std::ios::out);
    char value = 'A';
    for (uint64_t at : markers) {
      out.seekp(static_cast<std::streamoff>(at));
      out.put(value++);
    }
    ASSERT_TRUE(out);
  }
  CHDDFileSystemVolume volume(dir.Path().c_str());
  ASSERT_NE(volume.GetRootEntry(), nullptr);
  EntryPtr file = FindChild(volume.GetRootEntry(), "sparse.bin");
  ASSERT_TRUE(file);
  EXPECT_EQ(file->GetSize(), size);
  IVexaFileSystemFileHandle* raw = nullptr;
  ASSERT_EQ(file->OpenFile(&raw), StatusOk);
  HandlePtr handle(raw);
  EXPECT_EQ(handle->Seek(0, 2), static_cast<int64_t>(size));
  // Starts again at 'A' so that the marks A, B and C are met in the order they were written.
  char value = 'A';
  for (uint64_t at : markers) {
    // A position whose low half is all ones is a position, not a failure.
    EXPECT_EQ(handle->Seek(static_cast<int64_t>(at), 0), static_cast<int64_t>(at));
    EXPECT_EQ(handle->GetLastErrorCode(), StatusOk);
    char byte = 0;
    EXPECT_EQ(handle->Read(&byte, 1), 1);
    EXPECT_EQ(byte, value++);
  }
  // Goes back from the end to 2^32 - 1; the next step of 1 carries into the high half.
  EXPECT_EQ(handle->Seek(-static_cast<int64_t>(size - 0xFFFFFFFFull), 2), 0xFFFFFFFFll);
  EXPECT_EQ(handle->Seek(1, 1), 0x100000000ll);
  // 2^32 - (2^32 + 1) is -1, the same number as the failure result, so the status and the unmoved
  // position have to prove the refusal.
  EXPECT_EQ(handle->Seek(-0x100000001ll, 1), -1);
  EXPECT_EQ(handle->GetLastErrorCode(), StatusFailed);
  EXPECT_EQ(handle->Seek(0, 1), 0x100000000ll);
}

}  // namespace
}  // namespace vexa::test
