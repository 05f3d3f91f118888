// The stamps an image records and the names its Joliet tree gets, from the plug-in's view.
#include <gtest/gtest.h>
#include <ctime>
#include <vector>
#include "tools/vexafs/image/TreeMatching.h"
#include "tools/vexafs/host/RecordedTime.h"
#include "tools/vexafs/image/VolumeName.h"

namespace vexa::host {
namespace {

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
    ASSERT_TRUE(RecordedInstant(c.record, seconds)) << c.what;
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
    ASSERT_TRUE(RecordedInstant(record, seconds)) << instant;
    EXPECT_EQ(seconds, instant) << "local " << local.tm_hour << ":" << local.tm_min;
  }
}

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

TEST(ZoneKolkataRecordedInstant, HalfHourOffsetIsKept) {
  ExpectInstants({
      {"summer (offset field 5)", Record(2021, 7, 14, 18, 15, 10, 5, 0), 1626266710},
      {"winter", Record(2019, 1, 20, 11, 37, 10, 5, 0), 1547964430},
      {"a daylight flag the zone never has", Record(2021, 7, 14, 18, 15, 10, 5, 1), 1626266710},
      {"the epoch", Record(1970, 1, 1, 5, 30, 0, 5, 0), 0},
  });
  ExpectRoundTrips();
}

TEST(ZoneNewYorkRecordedInstant, DaylightFlagSettlesTheRepeatedHour) {
  ExpectInstants({
      {"summer", Record(2021, 7, 14, 8, 45, 10, -5, 1), 1626266710},
      {"winter", Record(2019, 1, 20, 1, 7, 10, -5, 0), 1547964430},
      {"01:30 of the autumn change, still daylight time", Record(2021, 11, 7, 1, 30, 0, -5, 1), 1636263000},
      {"01:30 of the autumn change, standard time again", Record(2021, 11, 7, 1, 30, 0, -5, 0), 1636266600},
  });
  ExpectRoundTrips();
}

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
    EXPECT_FALSE(RecordedInstant(record, seconds)) << record.year << "-" << record.month << "-" << record.day;
  }
}

// A walk and a Joliet tree as the writer makes it: names that collide get numbers in an
// order of the writer's own; only the data's order and the folders' contents tell which is
// which.
TEST(MatchWritten, EachWalkedEntryFindsTheEntryThatHoldsIt) {
  WalkedTree walked;
  walked.entries = {{0, "", true, false},         {0, "a;b.txt", false, true}, {0, "a:b.txt", false, true},
                    {0, "a_b.txt", false, true},  {0, "dir:x", true, false},   {0, "dir;x", true, false},
                    {4, "inside", false, true},   {0, "empty", false, false},  {0, "nodata", true, false},
                    {8, "zero", false, false}};
  walked.dataOrder = {1, 2, 3, 6};
  const std::vector<WrittenEntry> written = {
      {0, "", true, 20, 2048},          {0, "a_b0.txt", false, 41, 5},  {0, "a_b1.txt", false, 40, 5},
      {0, "a_b2.txt", false, 42, 5},    {0, "dir_x0", true, 21, 2048},  {0, "dir_x1", true, 22, 2048},
      {0, "empty", false, 30, 0},       {0, "nodata", true, 23, 2048},  {5, "inside", false, 43, 1},
      {7, "zero", false, 30, 0}};
  const std::vector<int64_t> match = MatchWritten(walked, written, TreeKind::Joliet);
  ASSERT_EQ(match.size(), walked.entries.size());
  const std::vector<int64_t> expected = {0, 2, 1, 3, 5, 4, 8, 6, 7, 9};
  EXPECT_EQ(match, expected);
}

TEST(MatchWritten, RefusesATreeWhoseDataDoesNotMatchTheWalk) {
  WalkedTree walked;
  walked.entries = {{0, "", true, false}, {0, "a", false, true}, {0, "b", false, true}};
  walked.dataOrder = {1, 2};
  const std::vector<WrittenEntry> written = {{0, "", true, 20, 2048}, {0, "A;1", false, 40, 1}};
  EXPECT_TRUE(MatchWritten(walked, written, TreeKind::Iso9660).empty());
}

TEST(MatchWritten, IsoNamesAsAReaderWithoutRockRidgeShowsThem) {
  EXPECT_EQ(IsoShownName("A.TXT;1"), "A.TXT");
  EXPECT_EQ(IsoShownName("NOEXT.;1"), "NOEXT");
  EXPECT_EQ(IsoShownName("FOLDER"), "FOLDER");
  EXPECT_TRUE(LooselySame("README.TXT;1", "readme.txt", TreeKind::Iso9660));
  EXPECT_FALSE(LooselySame("MY_FILE.TXT;1", "my file.txt", TreeKind::Iso9660));
  EXPECT_FALSE(LooselySame("Readme.txt", "readme.txt", TreeKind::Joliet));
}

TEST(VolumeName, EachTreeHoldsWholeCharactersWithinItsLimit) {
  struct Case {
    std::string name, iso, joliet;
  };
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
    const bool whole = c.iso == c.name && c.joliet == c.name;
    EXPECT_EQ(VolumeNameRefusal(c.name, true).empty(), whole) << c.name;
    EXPECT_EQ(VolumeNameNote(c.name, true).empty(), whole) << c.name;
  }
  EXPECT_TRUE(VolumeNameRefusal("My Holiday Photos 2026", false).empty()) << "ISO 9660 alone holds 22 bytes";
  EXPECT_FALSE(VolumeNameRefusal(std::string(33, 'V'), false).empty());
}

}  // namespace
}  // namespace vexa::host
