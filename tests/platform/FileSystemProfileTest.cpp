// The native layer's file-system profiles: what each one's calls return (native build only:
// the seam is the native layer's; under Wine a test host patches the DLL's imports instead).
#if !defined(_WIN32)
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <ctime>
#include <string>

#include "platform/posix/FileSystemProfile.h"
#include "tests/platform/PlatformTestSupport.h"

namespace vexa::test {
namespace {

using vexa::posix::CurrentFileSystemProfile;
using vexa::posix::SelectFileSystemProfile;

constexpr int64_t kTicksPerSecond = 10000000;
constexpr int64_t kEpochDifference = 11644473600LL;

int64_t Ticks(const FILETIME& time) {
  return static_cast<int64_t>((static_cast<uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime);
}

int64_t TicksOf(int64_t seconds, int64_t nanoseconds) {
  return (seconds + kEpochDifference) * kTicksPerSecond + nanoseconds / 100;
}

void SetStamps(const std::filesystem::path& path, timespec accessed, timespec modified) {
  const timespec times[2] = {accessed, modified};
  ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0) << path;
}

// Selects a profile for one test and gives back the one in force before.
class FileSystemProfile : public ::testing::Test {
 protected:
  void SetUp() override {
    m_temp.MakeDir(W16("Folder"));
    m_temp.WriteFile(W16("Folder\\File.txt"), "content");
  }
  void TearDown() override { SelectFileSystemProfile(m_before); }
  void Select(const std::string& name) { ASSERT_TRUE(SelectFileSystemProfile(name)) << name; }

  TempDir m_temp;
  const std::string m_before = CurrentFileSystemProfile().name;
};

TEST_F(FileSystemProfile, EachProfilesCallsAnswerAsItsFileSystem) {
  const struct {
    const char* profile;
    bool ids;            // file index and listed FileId nonzero
    bool serial;         // volume serial nonzero, from the handle and from the volume
    bool idBothClass;    // the handle's id-both listing served
    bool listOpen;       // a folder opens for listing access
    bool caseFolding;    // a name in another case reaches the entry
    const char* fileSystem;  // the volume's name, null: as the disk's
  } cases[] = {
      {"native", true, true, true, true, true, nullptr},
      {"fat32", true, true, true, true, true, "FAT32"},
      {"exfat", true, true, true, true, true, "exFAT"},
      {"smb", false, false, false, true, true, nullptr},
      {"no-ids", false, false, true, true, true, nullptr},
      {"case-sensitive", true, true, true, true, false, nullptr},
      {"no-list-open", true, true, true, false, true, nullptr},
  };
  ASSERT_TRUE(SelectFileSystemProfile("native"));
  WCHAR diskName[64] = {};
  ASSERT_TRUE(GetVolumeInformationW(W16("Z:\\"), nullptr, 0, nullptr, nullptr, nullptr, diskName, 64));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.profile);
    Select(c.profile);
    // Named only (no access): every profile opens it.
    ScopedHandle named(OpenFile(m_temp.Join(W16("Folder")), 0, FILE_SHARE_READ, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS));
    ASSERT_TRUE(named.Valid());
    BY_HANDLE_FILE_INFORMATION information;
    ASSERT_TRUE(GetFileInformationByHandle(named.Get(), &information));
    EXPECT_EQ(information.nFileIndexHigh != 0 || information.nFileIndexLow != 0, c.ids);
    EXPECT_EQ(information.dwVolumeSerialNumber != 0, c.serial);
    DWORD serial = 0;
    WCHAR name[64] = {};
    ASSERT_TRUE(GetVolumeInformationW(W16("Z:\\"), nullptr, 0, &serial, nullptr, nullptr, name, 64));
    EXPECT_EQ(serial != 0, c.serial);
    EXPECT_EQ(ToUtf8(name), ToUtf8(c.fileSystem != nullptr ? FromUtf8(c.fileSystem) : WString(diskName)));

    ScopedHandle listed(OpenFile(m_temp.Join(W16("Folder")), FILE_LIST_DIRECTORY, FILE_SHARE_READ, OPEN_EXISTING,
                                 FILE_FLAG_BACKUP_SEMANTICS));
    EXPECT_EQ(listed.Valid(), c.listOpen);
    if (!listed.Valid()) EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
    // Files open for reading whatever the profile.
    ScopedHandle file(OpenFile(m_temp.Join(W16("Folder\\File.txt")), GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING));
    EXPECT_TRUE(file.Valid());
    if (listed.Valid()) {
      alignas(8) unsigned char buffer[4096];
      const BOOL served = GetFileInformationByHandleEx(listed.Get(), FileIdBothDirectoryInfo, buffer, sizeof buffer);
      EXPECT_EQ(served != 0, c.idBothClass);
      if (served)
        EXPECT_EQ(reinterpret_cast<const FILE_ID_BOTH_DIR_INFO*>(buffer)->FileId.QuadPart != 0, c.ids);
      else
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    }
    // The directory search every file system serves.
    WIN32_FIND_DATAW found;
    const HANDLE search = FindFirstFileW(m_temp.Join(W16("Folder\\*")).c_str(), &found);
    ASSERT_NE(search, INVALID_HANDLE_VALUE);
    FindClose(search);

    EXPECT_NE(GetFileAttributesW(m_temp.Join(W16("Folder\\File.txt")).c_str()), INVALID_FILE_ATTRIBUTES);
    const DWORD otherCase = GetFileAttributesW(m_temp.Join(W16("FOLDER\\file.TXT")).c_str());
    EXPECT_EQ(otherCase != INVALID_FILE_ATTRIBUTES, c.caseFolding);
  }
}

// A stamp as a listing reports it, in each profile; UTC is the local zone (TZ=UTC0).
TEST_F(FileSystemProfile, StampsAreKeptInTheStepsOfTheFileSystem) {
  const std::filesystem::path file = m_temp.Native(W16("Folder\\File.txt"));
  const int64_t second = 1500000001;  // 2017-07-14 02:40:01 UTC, an odd second
  SetStamps(file, timespec{second, 567891234}, timespec{second, 234567891});
  const int64_t day = second - second % 86400;
  const struct {
    const char* profile;
    int64_t written;
    int64_t accessed;
    int64_t creationStep;  // in ticks: the created stamp is a multiple of it
  } cases[] = {
      {"native", TicksOf(second, 234567800), TicksOf(second, 567891200), 1},
      {"smb", TicksOf(second, 234567800), TicksOf(second, 567891200), 1},
      {"fat32", TicksOf(second - 1, 0), TicksOf(day, 0), kTicksPerSecond / 100},
      {"exfat", TicksOf(second, 230000000), TicksOf(second - 1, 0), kTicksPerSecond / 100},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.profile);
    Select(c.profile);
    WIN32_FIND_DATAW found;
    const HANDLE search = FindFirstFileW(m_temp.Join(W16("Folder\\File.txt")).c_str(), &found);
    ASSERT_NE(search, INVALID_HANDLE_VALUE);
    FindClose(search);
    EXPECT_EQ(Ticks(found.ftLastWriteTime), c.written);
    EXPECT_EQ(Ticks(found.ftLastAccessTime), c.accessed);
    EXPECT_EQ(Ticks(found.ftCreationTime) % c.creationStep, 0);
    // A handle's information says the same as the listing.
    ScopedHandle handle(OpenFile(m_temp.Join(W16("Folder\\File.txt")), GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING));
    BY_HANDLE_FILE_INFORMATION information;
    ASSERT_TRUE(GetFileInformationByHandle(handle.Get(), &information));
    EXPECT_EQ(Ticks(information.ftLastWriteTime), c.written);
  }
}

TEST_F(FileSystemProfile, OnlyKnownNamesAreSelected) {
  const std::vector<std::string> names = vexa::posix::FileSystemProfileNames();
  EXPECT_EQ(names, (std::vector<std::string>{"native", "fat32", "exfat", "smb", "no-ids", "case-sensitive", "no-list-open"}));
  Select("smb");
  EXPECT_FALSE(SelectFileSystemProfile("ntfs"));
  EXPECT_FALSE(SelectFileSystemProfile(""));
  EXPECT_EQ(std::string(CurrentFileSystemProfile().name), "smb");
}

// FAT keeps the local wall clock, which is read back with the offset in force now: a summer
// stamp and a winter stamp are shifted against each other by the hour of daylight saving,
// whichever half of the year the test runs in.
class ZoneBerlinFileSystemProfile : public FileSystemProfile {};

TEST_F(ZoneBerlinFileSystemProfile, Fat32StampsAreReadWithTodaysOffset) {
  const std::filesystem::path file = m_temp.Native(W16("Folder\\File.txt"));
  const auto shownShift = [&](int64_t second) {
    SetStamps(file, timespec{second, 0}, timespec{second, 0});
    Select("fat32");
    WIN32_FIND_DATAW found;
    const HANDLE search = FindFirstFileW(m_temp.Join(W16("Folder\\File.txt")).c_str(), &found);
    EXPECT_NE(search, INVALID_HANDLE_VALUE);
    FindClose(search);
    return Ticks(found.ftLastWriteTime) / kTicksPerSecond - kEpochDifference - second;
  };
  const int64_t summer = 1782900000;  // 2026-07-01, even second
  const int64_t winter = 1767268800;  // 2026-01-01, even second
  EXPECT_EQ(shownShift(summer) - shownShift(winter), 3600);
  // And the shift of whichever half the test runs in is 0.
  const time_t now = time(nullptr);
  struct tm local;
  localtime_r(&now, &local);
  EXPECT_EQ(shownShift(local.tm_isdst > 0 ? summer : winter), 0);
}

}  // namespace
}  // namespace vexa::test
#endif
