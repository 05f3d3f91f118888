// Reading a folder in bulk: through its handle or by its directory search, the same entries
// in the same order; the folder held open only while entries remain beyond the read-ahead.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>
#include "platform/Win32.h"
#include "portable/file/FolderReader.h"
#include "tests/support/TestSupport.h"
#if !defined(_WIN32)
#include "platform/posix/FaultInjection.h"
#endif

using vexa::test::FromUtf8;
using vexa::test::TempDir;
using vexa::test::ToUtf8;

namespace {

HANDLE OpenToList(const TempDir& dir) {
  return CreateFileW(dir.Path().c_str(), FILE_LIST_DIRECTORY, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                     nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
}

// One entry as the reader gave it, every field the listing's record is made of.
std::string Described(const WIN32_FIND_DATAW& data) {
  const auto ticks = [](const FILETIME& time) {
    return std::to_string((static_cast<uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime);
  };
  return ToUtf8(data.cFileName) + " short=" + ToUtf8(data.cAlternateFileName) + " attributes=" +
         std::to_string(data.dwFileAttributes) + " size=" + std::to_string(data.nFileSizeHigh) + ":" +
         std::to_string(data.nFileSizeLow) + " c=" + ticks(data.ftCreationTime) + " a=" + ticks(data.ftLastAccessTime) +
         " w=" + ticks(data.ftLastWriteTime) + " tag=" + std::to_string(data.dwReserved0);
}

bool IsDot(const WIN32_FIND_DATAW& data) {
  return data.cFileName[0] == '.' && (data.cFileName[1] == 0 || (data.cFileName[1] == '.' && data.cFileName[2] == 0));
}

// Every entry but "." and "..", in the reader's order.
std::vector<std::string> ReadAll(FolderReader& reader) {
  std::vector<std::string> entries;
  WIN32_FIND_DATAW data;
  uint64_t fileId = 0;
  for (;;) {
    std::memset(&data, 0, sizeof data);
    if (!reader.Next(data, fileId)) break;
    if (!IsDot(data)) entries.push_back(Described(data));
  }
  return entries;
}

// Files enough that their records pass the read-ahead, with names of every kind a listing
// carries: long ones (which have short names where the system makes them), a hidden one, a
// folder, names beyond ASCII.
void MakeWideFolder(const TempDir& dir, int files) {
  dir.MakeDir(W16("Sub Folder"));
  dir.WriteFile(W16(".hidden"), "h");
  dir.WriteFile(FromUtf8("\xC3\xBCnic\xC3\xB8" "de name.txt"), "u");
  for (int i = 0; i < files; ++i)
    dir.WriteFile(FromUtf8("a rather long file name number " + std::to_string(i) + ".text"), std::string(i % 7, 'x'));
}

TEST(FolderReader, TheHandleAndTheSearchListTheSameEntriesInTheSameOrder) {
  for (const int files : {0, 3, 900}) {
    SCOPED_TRACE(files);
    TempDir dir;
    MakeWideFolder(dir, files);
    const HANDLE folder = OpenToList(dir);
    ASSERT_NE(folder, INVALID_HANDLE_VALUE);
    FolderReader throughHandle(folder, dir.Path().c_str());
    FolderReader bySearch(INVALID_HANDLE_VALUE, dir.Path().c_str());
    const std::vector<std::string> listed = ReadAll(throughHandle);
    EXPECT_EQ(listed.size(), static_cast<size_t>(files) + 3);
    EXPECT_EQ(listed, ReadAll(bySearch));
    EXPECT_EQ(throughHandle.Failure(), static_cast<DWORD>(ERROR_SUCCESS));
    EXPECT_EQ(bySearch.Failure(), static_cast<DWORD>(ERROR_SUCCESS));
  }
}

// A folder that fits the read-ahead is closed before its first entry is handed out; a larger
// one stays open until its last records are read, and is closed then.
TEST(FolderReader, TheFolderIsHeldOpenOnlyWhileEntriesRemainUnread) {
  for (const bool search : {false, true}) {
    SCOPED_TRACE(search ? "search" : "handle");
    for (const int files : {3, 900}) {
      SCOPED_TRACE(files);
      TempDir dir;
      MakeWideFolder(dir, files);
      FolderReader reader(search ? INVALID_HANDLE_VALUE : OpenToList(dir), dir.Path().c_str());
      WIN32_FIND_DATAW data;
      uint64_t fileId = 0;
      ASSERT_TRUE(reader.Next(data, fileId));
      EXPECT_EQ(reader.HoldsFolderOpen(), files > 100);
      while (reader.Next(data, fileId)) {
      }
      EXPECT_FALSE(reader.HoldsFolderOpen());
      EXPECT_FALSE(reader.Next(data, fileId));  // and stays at the end
      EXPECT_EQ(reader.Failure(), static_cast<DWORD>(ERROR_SUCCESS));
    }
  }
}

TEST(FolderReader, AFolderThatCannotBeSearchedTellsWhy) {
  TempDir dir;
  FolderReader reader(INVALID_HANDLE_VALUE, dir.Join(W16("missing")).c_str());
  WIN32_FIND_DATAW data;
  uint64_t fileId = 0;
  EXPECT_FALSE(reader.Next(data, fileId));
  EXPECT_EQ(reader.Failure(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
}

#if !defined(_WIN32)
// A file system that refuses the listing class after serving it for a while: the search
// takes over where the handle stopped, with no entry lost or given twice.
TEST(FolderReader, AClassRefusedMidwayIsContinuedByTheSearch) {
  TempDir dir;
  MakeWideFolder(dir, 900);
  FolderReader whole(INVALID_HANDLE_VALUE, dir.Path().c_str());
  const std::vector<std::string> expected = ReadAll(whole);
  for (const DWORD refusal : {ERROR_INVALID_PARAMETER, ERROR_NOT_SUPPORTED, ERROR_INVALID_FUNCTION,
                              ERROR_INVALID_LEVEL, ERROR_CALL_NOT_IMPLEMENTED}) {
    SCOPED_TRACE(refusal);
    for (const unsigned nth : {1u, 2u, 4u}) {
      SCOPED_TRACE(nth);
      FolderReader reader(OpenToList(dir), dir.Path().c_str());
      vexa::posix::InjectFault(vexa::posix::FaultPoint::DirectoryStep, nth, refusal);
      const std::vector<std::string> listed = ReadAll(reader);
      vexa::posix::ClearFaults();
      EXPECT_EQ(listed, expected);
      EXPECT_EQ(reader.Failure(), static_cast<DWORD>(ERROR_SUCCESS));
    }
  }
}

// The class refused to one listing is not asked again by the other listings of the volume:
// they make exactly the calls of a directory search.
TEST(FolderReader, AClassRefusedOnceIsNotAskedAgainOnTheVolume) {
  TempDir dir;
  MakeWideFolder(dir, 20);
  FolderReader bySearch(INVALID_HANDLE_VALUE, dir.Path().c_str());
  vexa::posix::ResetCallCounts();
  const std::vector<std::string> expected = ReadAll(bySearch);
  const unsigned searchSteps = vexa::posix::CountedCalls(vexa::posix::FaultPoint::DirectoryStep);
  ListingRefusals refusals;
  {
    FolderReader first(OpenToList(dir), dir.Path().c_str(), &refusals);
    vexa::posix::InjectFault(vexa::posix::FaultPoint::DirectoryStep, 1, ERROR_INVALID_PARAMETER);
    EXPECT_EQ(ReadAll(first), expected);
    vexa::posix::ClearFaults();
  }
  EXPECT_TRUE(refusals.idBothClass.load());
  FolderReader next(OpenToList(dir), dir.Path().c_str(), &refusals);
  vexa::posix::ResetCallCounts();
  EXPECT_EQ(ReadAll(next), expected);
  EXPECT_EQ(vexa::posix::CountedCalls(vexa::posix::FaultPoint::DirectoryStep), searchSteps);
}

// A step that fails once the reading has begun is taken up by a new search that passes over
// what was read; a failure that persists ends the reading with its error, with no entry twice.
TEST(FolderReader, AFailedStepIsTakenUpOnceByANewSearch) {
  TempDir dir;
  MakeWideFolder(dir, 900);
  FolderReader whole(INVALID_HANDLE_VALUE, dir.Path().c_str());
  const std::vector<std::string> expected = ReadAll(whole);
  for (const bool search : {false, true}) {
    SCOPED_TRACE(search ? "search" : "handle");
    for (const unsigned failures : {1u, 2u}) {
      SCOPED_TRACE(failures);
      FolderReader reader(search ? INVALID_HANDLE_VALUE : OpenToList(dir), dir.Path().c_str());
      vexa::posix::InjectFault(vexa::posix::FaultPoint::DirectoryStep, 3, ERROR_READ_FAULT, failures);
      const std::vector<std::string> listed = ReadAll(reader);
      vexa::posix::ClearFaults();
      if (failures == 1) {
        EXPECT_EQ(listed, expected);
        EXPECT_EQ(reader.Failure(), static_cast<DWORD>(ERROR_SUCCESS));
      } else {
        ASSERT_LT(listed.size(), expected.size());
        EXPECT_EQ(listed, std::vector<std::string>(expected.begin(), expected.begin() + static_cast<std::ptrdiff_t>(listed.size())));
        EXPECT_EQ(reader.Failure(), static_cast<DWORD>(ERROR_READ_FAULT));
      }
    }
  }
}
#endif

}  // namespace
