// The stamps an image records and the names its Joliet tree gets, from the plug-in's view.
#include <gtest/gtest.h>
#include <algorithm>
#include <cstring>
#include <ctime>
#include <tuple>
#include <vector>
#include "tools/vexafs/image/CutCharacters.h"
#include "tools/vexafs/image/IsoCollisions.h"
#include "tools/vexafs/image/TreeMatching.h"
#include "tools/vexafs/host/RecordedTime.h"
#include "tools/vexafs/image/VolumeName.h"
#include "tools/vexafs/image/WrittenTrees.h"

namespace vexafs::image {
namespace {

// Takes the fields in the order a date is read and stores them in the record's own order, seconds
// before minutes and day before year. Month counts from 1 and year is the full number, so nothing
// is shifted here, and the record's first field stays 0.
FSDateTime Record(int year, int month, int day, int hour, int minute, int second, int standardOffset,
                  int daylightSaving) {
  return FSDateTime{0, second, minute, hour, day, month, year, standardOffset, daylightSaving};
}

struct InstantCase {
  const char* what;
  FSDateTime record;
  int64_t expected;
};

void ExpectInstants(const std::vector<InstantCase>& cases) {
  for (const InstantCase& c : cases) {
    int64_t seconds = 0;
    ASSERT_TRUE(host::RecordedInstant(c.record, seconds)) << c.what;
    EXPECT_EQ(seconds, c.expected) << c.what;
  }
}

// What the plug-in makes of an instant (local fields and flag of this process's zone; the
// offset field in whole hours) turns back into the same instant.
void ExpectRoundTrips() {
  const int64_t instants[] = {34560000,   1547964430, 1626266710, 1636263000, 1636266600,
                              1711848610, 1709208000, 2147483648LL, 4102444799LL};
  for (int64_t instant : instants) {
    std::tm local = {};
#ifdef _WIN32
    const __time64_t t = instant;  // (the plain time_t of this build is 32 bits)
    ASSERT_EQ(_localtime64_s(&local, &t), 0) << instant;
#else
    const std::time_t t = static_cast<std::time_t>(instant);
    ASSERT_NE(localtime_r(&t, &local), nullptr) << instant;
#endif
    const FSDateTime record = Record(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                                     local.tm_min, local.tm_sec, 0, local.tm_isdst);
    int64_t seconds = 0;
    ASSERT_TRUE(host::RecordedInstant(record, seconds)) << instant;
    EXPECT_EQ(seconds, instant) << "local " << local.tm_hour << ":" << local.tm_min;
  }
}

// The expected numbers hold only in a process whose local zone is UTC, and the test does not set
// the zone itself. The same goes for the other zone tests below, each with its own zone.
TEST(ZoneUtcRecordedInstant, LocalFieldsAreTheInstant) {
  ExpectInstants({
      {"summer", Record(2021, 7, 14, 12, 45, 10, 0, 0), 1626266710},
      {"leap day", Record(2024, 2, 29, 12, 0, 0, 0, 0), 1709208000},
      {"the epoch", Record(1970, 1, 1, 0, 0, 0, 0, 0), 0},
      {"past 32-bit seconds", Record(2038, 1, 19, 3, 14, 8, 0, 0), 2147483648LL},
      {"a wrong offset field is not used", Record(2021, 7, 14, 12, 45, 10, 7, 0), 1626266710},
  });
  ExpectRoundTrips();
}

// The offset field counts whole hours and cannot hold 5:30. Local 18:15:10 less 5:30 is 12:45:10
// UTC, or 1626266710; subtracting the field's 5 hours would land 1800 seconds late. A daylight
// flag of 1 must not take off another hour either.
TEST(ZoneKolkataRecordedInstant, HalfHourOffsetIsKept) {
  ExpectInstants({
      {"summer (offset field 5)", Record(2021, 7, 14, 18, 15, 10, 5, 0), 1626266710},
      {"winter", Record(2019, 1, 20, 11, 37, 10, 5, 0), 1547964430},
      {"a daylight flag the zone never has", Record(2021, 7, 14, 18, 15, 10, 5, 1), 1626266710},
      {"the epoch", Record(1970, 1, 1, 5, 30, 0, 5, 0), 0},
  });
  ExpectRoundTrips();
}

// On 7 November 2021, 01:30 comes twice: first at UTC-4, which is 05:30 UTC, then at UTC-5, which
// is 06:30 UTC. The offset field is -5 in both records, so the flag is the one thing that
// separates the two instants, 3600 seconds apart.
TEST(ZoneNewYorkRecordedInstant, DaylightFlagSettlesTheRepeatedHour) {
  ExpectInstants({
      {"summer", Record(2021, 7, 14, 8, 45, 10, -5, 1), 1626266710},
      {"winter", Record(2019, 1, 20, 1, 7, 10, -5, 0), 1547964430},
      {"01:30 of the autumn change, still daylight time", Record(2021, 11, 7, 1, 30, 0, -5, 1), 1636263000},
      {"01:30 of the autumn change, standard time again", Record(2021, 11, 7, 1, 30, 0, -5, 0), 1636266600},
  });
  ExpectRoundTrips();
}

// The offset field stays 1 in both seasons, yet 14:45:10 in July lies two hours ahead of UTC and
// 07:07:10 in January one hour.
TEST(ZoneBerlinRecordedInstant, BothSeasons) {
  ExpectInstants({
      {"summer", Record(2021, 7, 14, 14, 45, 10, 1, 1), 1626266710},
      {"winter", Record(2019, 1, 20, 7, 7, 10, 1, 0), 1547964430},
  });
  ExpectRoundTrips();
}

TEST(RecordedInstant, RefusesFieldsOutOfRange) {
  const FSDateTime refused[] = {Record(2021, 13, 1, 0, 0, 0, 0, 0), Record(2021, 0, 1, 0, 0, 0, 0, 0),
                                Record(2023, 2, 29, 0, 0, 0, 0, 0), Record(1900, 2, 29, 0, 0, 0, 0, 0),
                                Record(2021, 4, 31, 0, 0, 0, 0, 0), Record(2021, 1, 1, 24, 0, 0, 0, 0),
                                Record(2021, 1, 1, 0, 60, 0, 0, 0), Record(2021, 1, 1, 0, 0, -1, 0, 0)};
  for (const FSDateTime& record : refused) {
    int64_t seconds = 42;
    EXPECT_FALSE(host::RecordedInstant(record, seconds)) << record.year << "-" << record.month << "-" << record.day;
  }
}

// A walk and a Joliet tree as the writer makes it: names that collide get numbers in an
// order of the writer's own; only the data's order and the folders' contents tell which is
// which.
TEST(MatchWritten, EachWalkedEntryFindsTheEntryThatHoldsIt) {
  // Each entry gives its parent's index, its name, whether it is a folder and whether it has data.
  // The parent index points into this same list, so "inside" with parent 4 lies in "dir:x".
  WalkedTree walked;
  walked.entries = {{0, "", true, false},         {0, "a;b.txt", false, true}, {0, "a:b.txt", false, true},
                    {0, "a_b.txt", false, true},  {0, "dir:x", true, false},   {0, "dir;x", true, false},
                    {4, "inside", false, true},   {0, "empty", false, false},  {0, "nodata", true, false},
                    {8, "zero", false, false}};
  // Indexes of the entries with data, in the order their data is laid out. Set against the written
  // extents in rising order, they pair 1 with extent 40, 2 with 41, 3 with 42 and 6 with 43.
  walked.dataOrder = {1, 2, 3, 6};
  // Here the fields are parent index, name, folder flag, extent and size. "empty" and "zero" share
  // extent 30 with size 0, so position cannot tell them apart and their names and folders must.
  const std::vector<WrittenEntry> written = {
      {0, "", true, 20, 2048},          {0, "a_b0.txt", false, 41, 5},  {0, "a_b1.txt", false, 40, 5},
      {0, "a_b2.txt", false, 42, 5},    {0, "dir_x0", true, 21, 2048},  {0, "dir_x1", true, 22, 2048},
      {0, "empty", false, 30, 0},       {0, "nodata", true, 23, 2048},  {5, "inside", false, 43, 1},
      {7, "zero", false, 30, 0}};
  const std::vector<int64_t> match = MatchWritten(walked, written, TreeKind::Joliet);
  ASSERT_EQ(match.size(), walked.entries.size());
  // Position i holds the written index for walked entry i. "a;b.txt" comes first in the data, so
  // it is a_b1.txt at extent 40, index 2. "dir:x" is dir_x1, index 5, because that is the folder
  // holding "inside".
  const std::vector<int64_t> expected = {0, 2, 1, 3, 5, 4, 8, 6, 7, 9};
  EXPECT_EQ(match, expected);
}

TEST(MatchWritten, RefusesATreeWhoseDataDoesNotMatchTheWalk) {
  WalkedTree walked;
  walked.entries = {{0, "", true, false}, {0, "a", false, true}, {0, "b", false, true}};
  walked.dataOrder = {1, 2};
  // The walk has two files with data but the tree only one, so the whole match is given up and the
  // result is empty instead of partly filled.
  const std::vector<WrittenEntry> written = {{0, "", true, 20, 2048}, {0, "A;1", false, 40, 1}};
  EXPECT_TRUE(MatchWritten(walked, written, TreeKind::Iso9660).empty());
}

// Entries the writer left out (a deep folder and what it holds) have no match; the files
// before and after them, of other sizes, still find theirs.
TEST(MatchWritten, EntriesATreeDoesNotHoldAreNotMatched) {
  WalkedTree walked;
  walked.entries = {{0, "", true, false},           {0, "first", false, true, 10}, {0, "deep", true, false},
                    {2, "lost", false, true, 7},    {2, "empty", false, false},    {0, "last", false, true, 3},
                    {0, "huge", false, true, 5000000000}};
  walked.dataOrder = {1, 3, 5, 6};
  const std::vector<WrittenEntry> written = {{0, "", true, 20, 2048},
                                             {0, "FIRST;1", false, 40, 10},
                                             {0, "LAST;1", false, 41, 3},
                                             {0, "HUGE;1", false, 42, 0xFFFFF800}};
  const std::vector<int64_t> match = MatchWritten(walked, written, TreeKind::Iso9660);
  const std::vector<int64_t> expected = {0, 1, -1, -1, -1, 2, 3};
  EXPECT_EQ(match, expected);
}

// The ends the C library's converter takes for a character still to come, and those it
// converts or refuses byte by byte (which the image writer maps itself).
TEST(WithoutCutCharacter, AnEndInsideACharacterBecomesUnderscores) {
  const std::pair<std::string, std::string> cases[] = {
      {"caf\xe9", "caf_"},          {"\xe9", "_"},
      {"f\xf0\x9f\x98", "f___"},    {"x\xc3", "x_"},
      {"x\xed\xa0", "x__"},         {"x\xfc\x80\x80\x80\x80", "x_____"},
      {"caf\xc3\xa9", "caf\xc3\xa9"}, {"emoji\xf0\x9f\x98\x80", "emoji\xf0\x9f\x98\x80"},
      {"d\xe9x", "d\xe9x"},         {"x\xff", "x\xff"},
      {"x\xc1", "x\xc1"},           {"\xa9", "\xa9"},
      {"x\xe9\xa9\xa9\xa9", "x\xe9\xa9\xa9\xa9"}, {"plain", "plain"},
  };
  for (const auto& [name, held] : cases) EXPECT_EQ(WithoutCutCharacter(name), held) << name;
}

// A folder and files a reader without Rock Ridge shows under its name: each file gets a
// number of the same length that no sibling is shown with; names elsewhere are left alone.
TEST(FindIsoCollisions, FilesShownAsAFoldersNameAreNumbered) {
  // (Each folder's entries one after another, as the trees are read.)
  const std::vector<WrittenEntry> iso = {
      {0, "", true, 20, 2048},      {0, "X_Y", true, 21, 2048},     {0, "X_Y.;1", false, 30, 1},
      {0, "X_0.;1", false, 31, 1},  {0, "A", true, 22, 2048},       {0, "A.;1", false, 32, 1},
      {0, "B.TXT;1", false, 34, 1}, {0, "B.TXT", true, 23, 2048},   {1, "X_Y.;1", false, 33, 1},
      {1, "A", true, 24, 2048}};
  const std::vector<IsoRename> renames = FindIsoCollisions(iso);
  ASSERT_EQ(renames.size(), 3u);
  EXPECT_EQ(renames[0].entry, 2u);
  EXPECT_EQ(renames[0].name, "X_1.;1");  // X_0 is taken
  EXPECT_EQ(renames[0].folder, 1u);
  EXPECT_EQ(renames[1].entry, 5u);
  EXPECT_EQ(renames[1].name, "0.;1");
  EXPECT_EQ(renames[2].entry, 6u);
  EXPECT_EQ(renames[2].name, "0.TXT;1");
  for (const IsoRename& rename : renames) EXPECT_EQ(rename.name.size(), iso[rename.entry].name.size());
}

// The shown name loses its version and also the dot left behind when there is no extension. The
// loose comparison forgives case for ISO 9660 but not an underscore in place of a space, and for
// Joliet it does not forgive case.
TEST(MatchWritten, IsoNamesAsAReaderWithoutRockRidgeShowsThem) {
  EXPECT_EQ(IsoShownName("A.TXT;1"), "A.TXT");
  EXPECT_EQ(IsoShownName("NOEXT.;1"), "NOEXT");
  EXPECT_EQ(IsoShownName("FOLDER"), "FOLDER");
  EXPECT_TRUE(LooselySame("README.TXT;1", "readme.txt", TreeKind::Iso9660));
  EXPECT_FALSE(LooselySame("MY_FILE.TXT;1", "my file.txt", TreeKind::Iso9660));
  EXPECT_FALSE(LooselySame("Readme.txt", "readme.txt", TreeKind::Joliet));
}

// A small image laid out as the writer lays it out: descriptors, then the folders of both
// trees, then data. It reaches WrittenTrees in pieces that do not fall on block bounds.
class SmallImage {
 public:
  // Blocks 0 to 15 stay zero as the system area. The primary descriptor has its root folder in
  // block 20, the supplementary one in block 21, and type 255 ends the list.
  SmallImage() : m_bytes(40 * kBlock, 0) {
    Descriptor(16, 1, 20);
    Descriptor(17, 2, 21);
    // The escape sequence %/E at offset 88 is what marks a supplementary descriptor as Joliet;
    // without it the type byte alone would not say so.
    m_bytes[17 * kBlock + 88] = '%';
    m_bytes[17 * kBlock + 89] = '/';
    m_bytes[17 * kBlock + 90] = 'E';
    Descriptor(18, 255, 0);
  }
  static constexpr size_t kBlock = 2048;

  // A root of 0 means no root record, as for the terminator. Otherwise the folder's own record
  // sits at offset 156, named by a single zero byte.
  void Descriptor(size_t block, unsigned char type, uint32_t root) {
    unsigned char* at = &m_bytes[block * kBlock];
    at[0] = type;
    std::memcpy(at + 1, "CD001", 5);
    if (root != 0) Record(at + 156, std::string(1, '\0'), root, kBlock, 2);
  }
  // Writes a directory record at `at`; returns its length.
  static size_t Record(unsigned char* at, const std::string& name, uint32_t extent, uint32_t size,
                       unsigned char flags) {
    // 33 fixed bytes plus the name, rounded up to an even length: a 7-byte name gives 40, a 2-byte
    // name 35 and so 36.
    const size_t length = (33 + name.size() + 1) & ~size_t{1};
    at[0] = static_cast<unsigned char>(length);
    // Only the little-endian copies of extent and size are filled in. The big-endian copies beside
    // them stay zero, so a reader using those would see extent 0.
    for (int i = 0; i < 4; ++i) {
      at[2 + i] = static_cast<unsigned char>(extent >> (8 * i));
      at[10 + i] = static_cast<unsigned char>(size >> (8 * i));
    }
    at[25] = flags;
    at[32] = static_cast<unsigned char>(name.size());
    std::memcpy(at + 33, name.data(), name.size());
    return length;
  }
  // A folder's records, "." and ".." first; the last one may move to the next block.
  void Folder(size_t block, const std::vector<std::tuple<std::string, uint32_t, uint32_t, unsigned char>>& records,
              bool lastInNextBlock = false) {
    size_t at = block * kBlock;
    // "." and ".." are named by the bytes 0 and 1 and take 34 bytes each, so the first real record
    // starts at offset 68. Both point to this folder itself, even in a subfolder.
    at += Record(&m_bytes[at], std::string(1, '\0'), static_cast<uint32_t>(block), kBlock, 2);
    at += Record(&m_bytes[at], std::string(1, '\1'), static_cast<uint32_t>(block), kBlock, 2);
    for (size_t i = 0; i < records.size(); ++i) {
      // The bytes skipped here are zero, and a zero length byte tells a reader to go on at the
      // next block. The folder's record in its parent must then give a size of two blocks.
      if (lastInNextBlock && i + 1 == records.size()) at = (block + 1) * kBlock;
      const auto& [name, extent, size, flags] = records[i];
      at += Record(&m_bytes[at], name, extent, size, flags);
    }
  }
  static std::string Utf16Be(const std::string& ascii) {
    std::string out;
    // Puts a zero byte before each character, which is right for ASCII only. The zero is built by
    // count because a "\0" literal would end at once and add nothing.
    for (char c : ascii) out += std::string(1, '\0') + c;
    return out;
  }
  const std::vector<unsigned char>& bytes() const { return m_bytes; }

 private:
  std::vector<unsigned char> m_bytes;
};

TEST(WrittenTrees, ReadsBothTreesAsTheyStreamBy) {
  SmallImage image;
  // A file in two extents (flag 0x80 on the first record) is one entry; a record moved to
  // the next block leaves the rest of the block empty.
  image.Folder(20, {{"A.TXT;1", 30, 2048, 0x80}, {"A.TXT;1", 31, 3, 0}, {"SUB", 22, 4096, 2}});
  image.Folder(21, {{SmallImage::Utf16Be("a.txt"), 30, 2048, 0x80}, {SmallImage::Utf16Be("a.txt"), 31, 3, 0},
                    {SmallImage::Utf16Be("sub"), 24, 4096, 2}});
  image.Folder(22, {{"X.;1", 32, 1, 0}}, true);
  image.Folder(24, {{SmallImage::Utf16Be("x"), 32, 1, 0}}, true);
  WrittenTrees trees;
  const auto& bytes = image.bytes();
  for (size_t at = 0; at < bytes.size(); at += 1000)
    trees.Add(reinterpret_cast<const char*>(bytes.data()) + at, std::min<size_t>(1000, bytes.size() - at));
  ASSERT_TRUE(trees.complete());
  const auto& joliet = trees.tree(TreeKind::Joliet);
  ASSERT_EQ(joliet.size(), 4u);
  EXPECT_EQ(joliet[1].name, "a.txt");
  EXPECT_EQ(joliet[1].extent, 30u);
  EXPECT_FALSE(joliet[1].isFolder);
  EXPECT_EQ(joliet[2].name, "sub");
  EXPECT_TRUE(joliet[2].isFolder);
  EXPECT_EQ(joliet[3].name, "x");
  EXPECT_EQ(joliet[3].parent, 2u);
  ASSERT_TRUE(trees.hasTree(TreeKind::Iso9660));
  const auto& iso = trees.tree(TreeKind::Iso9660);
  ASSERT_EQ(iso.size(), 4u);
  EXPECT_EQ(iso[1].name, "A.TXT;1");
  EXPECT_EQ(iso[3].name, "X.;1");
}

TEST(WrittenTrees, ARecordWhoseNameRunsPastItIsNotRead) {
  SmallImage image;
  image.Folder(20, {{"A;1", 30, 1, 0}});
  image.Folder(21, {{SmallImage::Utf16Be("a"), 30, 1, 0}});
  std::vector<unsigned char> bytes = image.bytes();
  bytes[21 * SmallImage::kBlock + 68 + 32] = 200;  // the third record's name length, past its record
  WrittenTrees trees;
  trees.Add(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  EXPECT_FALSE(trees.complete());
}

TEST(VolumeName, EachTreeHoldsWholeCharactersWithinItsLimit) {
  struct Case {
    std::string name, iso, joliet;
  };
  // The ISO form holds 32 bytes of UTF-8, the Joliet form 16 UTF-16 units. With 31 letters and a
  // two-byte character, 33 bytes are needed, so the last character goes entirely; 15 letters and a
  // surrogate pair need 17 units, so Joliet keeps the 15.
  const Case cases[] = {
      {"DISC_2021", "DISC_2021", "DISC_2021"},
      {"My Holiday Photos 2026", "My Holiday Photos 2026", "My Holiday Photo"},
      {std::string(42, 'V'), std::string(32, 'V'), std::string(16, 'V')},
      // Two bytes a character: 32 bytes end between characters.
      {"\u00c4" + std::string(30, 'a') + "\u00c4", "\u00c4" + std::string(30, 'a'), "\u00c4" + std::string(15, 'a')},
      {std::string(31, 'a') + "\u00e9", std::string(31, 'a'), std::string(16, 'a')},
      // A character outside the Basic Multilingual Plane takes two UTF-16 units: not split.
      {std::string(15, 'a') + "\U0001F600", std::string(15, 'a') + "\U0001F600", std::string(15, 'a')},
  };
  for (const Case& c : cases) {
    const VolumeForms forms = FitVolumeName(c.name);
    EXPECT_EQ(forms.iso, c.iso) << c.name;
    EXPECT_EQ(forms.joliet, c.joliet) << c.name;
    // Refusal and note must both be empty exactly when neither form had to be cut.
    const bool whole = c.iso == c.name && c.joliet == c.name;
    EXPECT_EQ(VolumeNameRefusal(c.name, true).empty(), whole) << c.name;
    EXPECT_EQ(VolumeNameNote(c.name, true).empty(), whole) << c.name;
  }
  EXPECT_TRUE(VolumeNameRefusal("My Holiday Photos 2026", false).empty()) << "ISO 9660 alone holds 22 bytes";
  // Without Joliet the limit is the 32 bytes of the ISO form, so 33 is the shortest ASCII name
  // refused.
  EXPECT_FALSE(VolumeNameRefusal(std::string(33, 'V'), false).empty());
}

}  // namespace
}  // namespace vexafs::image
