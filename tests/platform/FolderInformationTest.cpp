// GetFileInformationByHandleEx with the folder listing classes: a folder listed through a
// handle open on it gives what a directory search of the folder gives.
#include <gtest/gtest.h>

#include <cstddef>
#include <map>
#include <memory>

#include "tests/platform/PlatformTestSupport.h"

namespace vexa::test {
namespace {

const DWORD kAnySharing = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

HANDLE OpenFolder(const WString& path, DWORD access) {
  return OpenFile(path, access, kAnySharing, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS);
}

bool IsDots(const std::string& name) { return name == "." || name == ".."; }

struct Listed {
  DWORD attributes;
  uint64_t size;
  uint64_t written;
};

// What the reads of one listing through the handle give ("." and ".." left out: Windows'
// file systems differ in whether they list them), each read into a buffer of bufferSize
// bytes; the number of entries per read, and the error that ended the listing.
struct HandleListing {
  std::map<std::string, Listed> entries;
  std::map<std::string, uint64_t> fileIds;
  std::vector<size_t> perRead;
  size_t duplicates = 0;
  DWORD endError = 0;
};

HandleListing ListThrough(HANDLE folder, DWORD bufferSize, FILE_INFO_BY_HANDLE_CLASS first) {
  HandleListing listing;
  std::unique_ptr<uint64_t[]> buffer(new uint64_t[bufferSize / 8 + 1]);
  FILE_INFO_BY_HANDLE_CLASS kind = first;
  while (GetFileInformationByHandleEx(folder, kind, buffer.get(), bufferSize)) {
    kind = FileIdBothDirectoryInfo;
    size_t count = 0;
    for (auto* at = reinterpret_cast<const unsigned char*>(buffer.get());;) {
      const auto* entry = reinterpret_cast<const FILE_ID_BOTH_DIR_INFO*>(at);
      ++count;
      const std::string name = ToUtf8(WString(entry->FileName, entry->FileNameLength / sizeof(WCHAR)));
      if (!IsDots(name)) {
        if (listing.entries.count(name) != 0) ++listing.duplicates;
        listing.entries[name] = {entry->FileAttributes, static_cast<uint64_t>(entry->EndOfFile.QuadPart),
                                 static_cast<uint64_t>(entry->LastWriteTime.QuadPart)};
        listing.fileIds[name] = static_cast<uint64_t>(entry->FileId.QuadPart);
      }
      if (entry->NextEntryOffset == 0) break;
      at += entry->NextEntryOffset;
    }
    listing.perRead.push_back(count);
    if (listing.perRead.size() > 10000) break;  // a listing that never ends
  }
  listing.endError = GetLastError();
  return listing;
}

// Every entry a search of the folder reports, "." and ".." left out.
std::map<std::string, Listed> Searched(const WString& folder) {
  std::map<std::string, Listed> entries;
  WIN32_FIND_DATAW data;
  const HANDLE search = FindFirstFileW((folder + W16("\\*")).c_str(), &data);
  if (search == INVALID_HANDLE_VALUE) return entries;
  do {
    const std::string name = ToUtf8(data.cFileName);
    if (!IsDots(name))
      entries[name] = {data.dwFileAttributes, (uint64_t(data.nFileSizeHigh) << 32) | data.nFileSizeLow,
                       (uint64_t(data.ftLastWriteTime.dwHighDateTime) << 32) | data.ftLastWriteTime.dwLowDateTime};
  } while (FindNextFileW(search, &data));
  FindClose(search);
  return entries;
}

class FolderInformation : public ::testing::Test {
 protected:
  void SetUp() override {
    m_temp.WriteFile(W16("a.txt"), "0123456789");
    m_temp.WriteFile(W16(".hidden"), "");
    m_temp.MakeDir(W16("Sub"));
    for (int i = 0; i < 40; ++i)
      m_temp.WriteFile(WString(W16("a-rather-long-name-to-fill-the-buffer-")) + FromUtf8(std::to_string(i)), "x");
  }
  TempDir m_temp;
};

TEST_F(FolderInformation, ListsWhatASearchOfTheFolderReportsAtEveryBufferSize) {
  const std::map<std::string, Listed> searched = Searched(m_temp.Path());
  ASSERT_EQ(searched.size(), 43u);
  struct Case {
    DWORD bufferSize;
    bool severalReads;
  };
  for (const Case c : {Case{64 * 1024, false}, Case{512, true}, Case{offsetof(FILE_ID_BOTH_DIR_INFO, FileName) + 200, true}}) {
    ScopedHandle folder(OpenFolder(m_temp.Path(), FILE_LIST_DIRECTORY));
    ASSERT_TRUE(folder.Valid());
    const HandleListing listing = ListThrough(folder.Get(), c.bufferSize, FileIdBothDirectoryInfo);
    EXPECT_EQ(listing.endError, static_cast<DWORD>(ERROR_NO_MORE_FILES)) << c.bufferSize;
    EXPECT_EQ(listing.duplicates, 0u) << c.bufferSize;
    EXPECT_EQ(listing.perRead.size() > 1, c.severalReads) << c.bufferSize;
    ASSERT_EQ(listing.entries.size(), searched.size()) << c.bufferSize;
    for (const auto& [name, entry] : searched) {
      const auto found = listing.entries.find(name);
      ASSERT_NE(found, listing.entries.end()) << name;
      EXPECT_EQ(found->second.attributes, entry.attributes) << name;
      // A search reports a folder's size as 0, as the listing does.
      EXPECT_EQ(found->second.size, entry.size) << name;
      EXPECT_EQ(found->second.written, entry.written) << name;
    }
  }
}

TEST_F(FolderInformation, AnEntryThatDoesNotFitIsKeptForTheNextReadAndARestartListsAgain) {
  ScopedHandle folder(OpenFolder(m_temp.Path(), FILE_LIST_DIRECTORY));
  ASSERT_TRUE(folder.Valid());
  alignas(8) unsigned char tiny[16];
  SetLastError(0);
  EXPECT_FALSE(GetFileInformationByHandleEx(folder.Get(), FileIdBothDirectoryInfo, tiny, sizeof tiny));
  EXPECT_NE(GetLastError(), static_cast<DWORD>(ERROR_NO_MORE_FILES));
  const HandleListing first = ListThrough(folder.Get(), 64 * 1024, FileIdBothDirectoryInfo);
  EXPECT_EQ(first.entries.size(), 43u);
  const HandleListing again = ListThrough(folder.Get(), 64 * 1024, FileIdBothDirectoryRestartInfo);
  EXPECT_EQ(again.entries.size(), 43u);
  EXPECT_EQ(again.duplicates, 0u);
}

// The identifier a listing gives each entry is the file index the entry's own handle reports:
// a folder's identity can be taken from its parent's listing without opening it.
TEST_F(FolderInformation, EachEntrysFileIdIsTheIndexItsHandleReports) {
  ScopedHandle folder(OpenFolder(m_temp.Path(), FILE_LIST_DIRECTORY));
  ASSERT_TRUE(folder.Valid());
  const HandleListing listing = ListThrough(folder.Get(), 64 * 1024, FileIdBothDirectoryInfo);
  for (const char* name : {"Sub", "a.txt", ".hidden"}) {
    ScopedHandle entry(OpenFolder(m_temp.Join(FromUtf8(name)), 0));
    ASSERT_TRUE(entry.Valid()) << name;
    BY_HANDLE_FILE_INFORMATION information{};
    ASSERT_TRUE(GetFileInformationByHandle(entry.Get(), &information)) << name;
    const uint64_t index = (static_cast<uint64_t>(information.nFileIndexHigh) << 32) | information.nFileIndexLow;
    ASSERT_EQ(listing.fileIds.count(name), 1u) << name;
    EXPECT_EQ(listing.fileIds.at(name), index) << name;
  }
  EXPECT_NE(listing.fileIds.at("Sub"), listing.fileIds.at("a.txt"));
}

// A folder of a file system that keeps no extended attributes (/proc) is listed first: what
// that listing learns about its own file system must not hide the bits kept on another.
TEST_F(FolderInformation, KeptBitsAreListedAfterAListingWhereNoneCanBeKept) {
  {
    ScopedHandle proc(OpenFolder(W16("Z:\\proc\\sys\\fs"), FILE_LIST_DIRECTORY));
    ASSERT_TRUE(proc.Valid()) << GetLastError();
    EXPECT_FALSE(ListThrough(proc.Get(), 64 * 1024, FileIdBothDirectoryInfo).entries.empty());
  }
  const DWORD kept = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;
  ASSERT_TRUE(SetFileAttributesW(m_temp.Join(W16("a.txt")).c_str(), kept)) << GetLastError();
  ScopedHandle folder(OpenFolder(m_temp.Path(), FILE_LIST_DIRECTORY));
  ASSERT_TRUE(folder.Valid());
  const HandleListing listing = ListThrough(folder.Get(), 64 * 1024, FileIdBothDirectoryInfo);
  ASSERT_EQ(listing.entries.count("a.txt"), 1u);
  EXPECT_EQ(listing.entries.at("a.txt").attributes, kept | FILE_ATTRIBUTE_ARCHIVE);
  ScopedHandle again(OpenFolder(W16("Z:\\proc\\sys\\fs"), FILE_LIST_DIRECTORY));
  ASSERT_TRUE(again.Valid()) << GetLastError();
  EXPECT_FALSE(ListThrough(again.Get(), 64 * 1024, FileIdBothDirectoryInfo).entries.empty());
}

TEST_F(FolderInformation, RefusesAHandleWithoutListingAccessAndAFile) {
  alignas(8) unsigned char buffer[4096];
  ScopedHandle unlisted(OpenFolder(m_temp.Path(), 0));
  ASSERT_TRUE(unlisted.Valid());
  EXPECT_FALSE(GetFileInformationByHandleEx(unlisted.Get(), FileIdBothDirectoryInfo, buffer, sizeof buffer));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  ScopedHandle file(OpenFile(m_temp.Join(W16("a.txt")), GENERIC_READ, kAnySharing, OPEN_EXISTING));
  ASSERT_TRUE(file.Valid());
  EXPECT_FALSE(GetFileInformationByHandleEx(file.Get(), FileIdBothDirectoryInfo, buffer, sizeof buffer));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

}  // namespace
}  // namespace vexa::test
