// Hidden, system and archive set with SetFileAttributesW are reported afterwards by
// GetFileAttributesW, by a folder listing and by a one-name search.
#include <gtest/gtest.h>

#include "tests/platform/PlatformTestSupport.h"

namespace vexa::test {
namespace {

// What a listing of the whole folder reports for name; INVALID_FILE_ATTRIBUTES if not listed.
DWORD ListedAttributes(const WString& folder, const WString& name) {
  WIN32_FIND_DATAW data;
  HANDLE search = FindFirstFileW((folder + W16("\\*")).c_str(), &data);
  if (search == INVALID_HANDLE_VALUE) return INVALID_FILE_ATTRIBUTES;
  // Keeps this value when no entry matches. No caller expects it, so a name missing from the
  // listing fails the test.
  DWORD attributes = INVALID_FILE_ATTRIBUTES;
  // FindFirstFileW has already filled data with the first entry, so the body runs before
  // FindNextFileW is asked for more.
  do {
    // The comparison is exact, case included.
    if (WString(data.cFileName) == name) attributes = data.dwFileAttributes;
  } while (FindNextFileW(search, &data));
  FindClose(search);
  return attributes;
}

// What a search for exactly this path reports.
DWORD LookedUpAttributes(const WString& path) {
  WIN32_FIND_DATAW data;
  HANDLE search = FindFirstFileW(path.c_str(), &data);
  if (search == INVALID_HANDLE_VALUE) return INVALID_FILE_ATTRIBUTES;
  // The result was written into the local data, so it can still be read once the search is closed.
  FindClose(search);
  return data.dwFileAttributes;
}

// Compares all three ways of asking for one entry's attributes with the same value. These are
// EXPECT checks, so one wrong route does not hide the results of the other two, and when names the
// step in the failure message.
void ExpectReportedEverywhere(const TempDir& temp, const WString& name, DWORD expected,
                              const char* when) {
  const WString path = temp.Join(name);
  EXPECT_EQ(GetFileAttributesW(path.c_str()), expected) << ToUtf8(name) << " " << when;
  EXPECT_EQ(ListedAttributes(temp.Path(), name), expected) << ToUtf8(name) << " listed " << when;
  EXPECT_EQ(LookedUpAttributes(path), expected) << ToUtf8(name) << " looked up " << when;
}

constexpr DWORD kArchive = FILE_ATTRIBUTE_ARCHIVE;
// Appears only among expected values: an entry is a folder because MakeDir made it, and no test
// here passes this bit to SetFileAttributesW.
constexpr DWORD kFolder = FILE_ATTRIBUTE_DIRECTORY;
constexpr DWORD kHidden = FILE_ATTRIBUTE_HIDDEN;
constexpr DWORD kSystem = FILE_ATTRIBUTE_SYSTEM;
constexpr DWORD kReadOnly = FILE_ATTRIBUTE_READONLY;

// Each entry is given one set of bits, then another that replaces it, then none. A folder
// keeps archive as files and folders do on Windows; Wine drops it on folders.
TEST(KeptAttributes, BitsSetAreReportedUntilReplaced) {
  // Each row pairs the bits passed in with the whole value expected back. Files are expected to
  // report archive even when it was not asked for, and names that begin with a dot to report
  // hidden. For ".dotted", setting system gives archive, hidden and system; setting hidden then
  // drops system; setting normal still leaves archive and hidden, because the name alone accounts
  // for hidden.
  const struct {
    const char* name;
    bool folder;
    DWORD first, reportedFirst;
    DWORD second, reportedSecond;
    DWORD reportedNormal;
    bool wineDiffers;
  } cases[] = {
      {"plain.txt", false, kSystem, kArchive | kSystem, kHidden, kArchive | kHidden, kArchive,
       false},
      {"plain.txt", false, kHidden | kSystem, kArchive | kHidden | kSystem, kArchive, kArchive,
       kArchive, false},
      {"plain.txt", false, kReadOnly | kHidden, kArchive | kReadOnly | kHidden,
       kReadOnly | kSystem, kArchive | kReadOnly | kSystem, kArchive, false},
      {".dotted", false, kSystem, kArchive | kHidden | kSystem, kHidden, kArchive | kHidden,
       kArchive | kHidden, false},
      {"folder", true, kSystem, kFolder | kSystem, kHidden, kFolder | kHidden, kFolder, false},
      {"folder", true, kSystem, kFolder | kSystem, kArchive, kFolder | kArchive, kFolder, true},
      {"folder", true, kHidden | kSystem | kArchive, kFolder | kHidden | kSystem | kArchive,
       kHidden, kFolder | kHidden, kFolder, true},
      {".dotfolder", true, kSystem, kFolder | kHidden | kSystem, kHidden, kFolder | kHidden,
       kFolder | kHidden, false},
  };
  for (const auto& c : cases) {
    // The rows left out under Wine are the two that set archive on a folder.
    if (c.wineDiffers && RunningOnWine()) continue;
    // A new folder for each row: "plain.txt" and "folder" occur in several rows and must start
    // without the bits of an earlier one.
    TempDir temp;
    const WString name = FromUtf8(c.name);
    if (c.folder) {
      temp.MakeDir(name);
    } else {
      temp.WriteFile(name, "x");
    }
    const WString path = temp.Join(name);
    // A failed call ends the test, since the comparisons after it would only describe the previous
    // state.
    ASSERT_TRUE(SetFileAttributesW(path.c_str(), c.first)) << c.name << " " << GetLastError();
    ExpectReportedEverywhere(temp, name, c.reportedFirst, "first");
    // The call replaces the whole set instead of adding to it: bits in first that second lacks
    // must be gone from reportedSecond.
    ASSERT_TRUE(SetFileAttributesW(path.c_str(), c.second)) << c.name << " " << GetLastError();
    ExpectReportedEverywhere(temp, name, c.reportedSecond, "second");
    // FILE_ATTRIBUTE_NORMAL on its own asks for no bits. It also takes read-only off again before
    // the temporary folder is removed.
    ASSERT_TRUE(SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL)) << c.name;
    ExpectReportedEverywhere(temp, name, c.reportedNormal, "normal");
  }
}

// The kept bits leave the file's content and its other entries alone.
TEST(KeptAttributes, BitsBelongToOneEntryAndLeaveItsContent) {
  TempDir temp;
  temp.WriteFile(W16("marked"), "content");
  temp.WriteFile(W16("unmarked"), "other");
  const WString marked = temp.Join(W16("marked"));
  ASSERT_TRUE(SetFileAttributesW(marked.c_str(), kHidden | kSystem));
  // The neighbour was never touched, so it must report just the archive bit of an ordinary file.
  ExpectReportedEverywhere(temp, W16("unmarked"), kArchive, "beside a marked entry");
  // OPEN_EXISTING leaves the file's attributes as they are; the default FILE_ATTRIBUTE_NORMAL of
  // OpenFile counts only when a file is created.
  ScopedHandle file(OpenFile(marked, GENERIC_READ | GENERIC_WRITE, 0, OPEN_EXISTING));
  ASSERT_TRUE(file.Valid()) << GetLastError();
  // Reading to the end also moves the file position there, so the "+" written next lands after
  // "content" and overwrites nothing.
  EXPECT_EQ(ReadAll(file.Get()), "content");
  DWORD written = 0;
  ASSERT_TRUE(WriteFile(file.Get(), "+", 1, &written, nullptr));
  // Closed first, so that the checks see the state after the write is complete and no handle with
  // share mode 0 is in the way.
  file.Reset();
  ExpectReportedEverywhere(temp, W16("marked"), kArchive | kHidden | kSystem, "after a write");
}

// A file made by CreateFileW takes the bits that its creation asks for.
TEST(KeptAttributes, NewFilesTakeTheBitsTheirCreationAsksFor) {
  // The attributes travel in the flags argument of OpenFile. Archive is expected on top of
  // whatever is asked for, so FILE_ATTRIBUTE_NORMAL reports archive alone. The read-only row still
  // opens for writing: the bit restricts later opens, not the handle that creates the file.
  const struct {
    DWORD disposition;
    DWORD attributes;
    DWORD reported;
  } cases[] = {
      {CREATE_NEW, FILE_ATTRIBUTE_NORMAL, kArchive},
      {CREATE_NEW, kHidden | kSystem, kArchive | kHidden | kSystem},
      {CREATE_ALWAYS, kSystem, kArchive | kSystem},
      {OPEN_ALWAYS, kHidden, kArchive | kHidden},
      {CREATE_NEW, kReadOnly | kHidden, kArchive | kReadOnly | kHidden},
  };
  for (const auto& c : cases) {
    // The folder is empty each time, so CREATE_NEW cannot meet an existing file, and OPEN_ALWAYS
    // and CREATE_ALWAYS really create one.
    TempDir temp;
    const WString path = temp.Join(W16("made"));
    ScopedHandle made(OpenFile(path, GENERIC_WRITE, 0, c.disposition, c.attributes));
    ASSERT_TRUE(made.Valid()) << GetLastError();
    made.Reset();
    EXPECT_EQ(GetFileAttributesW(path.c_str()), c.reported) << c.disposition << " " << c.attributes;
    EXPECT_EQ(ListedAttributes(temp.Path(), W16("made")), c.reported) << c.attributes;
    // Takes off the read-only bit of the last row, which on Windows would stop the file from being
    // deleted.
    SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
  }
}

// A folder's own bits show in its own listing as ".", and in its subfolder's as "..".
TEST(KeptAttributes, FoldersListTheirBitsAsDotEntries) {
  TempDir temp;
  temp.MakeDir(W16("outer\\inner"));
  const WString outer = temp.Join(W16("outer"));
  ASSERT_TRUE(SetFileAttributesW(outer.c_str(), kSystem));
  // Both rows name the same folder, outer: once from inside it and once from its child.
  const struct {
    const wchar16* folder;
    const wchar16* entry;
  } cases[] = {{W16("outer"), W16(".")}, {W16("outer\\inner"), W16("..")}};
  for (const auto& c : cases)
    EXPECT_EQ(ListedAttributes(temp.Join(c.folder), c.entry), kFolder | kSystem)
        << ToUtf8(c.folder) << " " << ToUtf8(c.entry);
  // Clearing must reach both views too, so neither listing may go on showing the earlier system
  // bit.
  ASSERT_TRUE(SetFileAttributesW(outer.c_str(), FILE_ATTRIBUTE_NORMAL));
  for (const auto& c : cases)
    EXPECT_EQ(ListedAttributes(temp.Join(c.folder), c.entry), kFolder) << ToUtf8(c.entry);
}

}  // namespace
}  // namespace vexa::test
