// The stamps an image records and the names its Joliet tree gets, from the plug-in's view.
#include <gtest/gtest.h>
#include <ctime>
#include <vector>
#include "tools/vexafs/image/JolietNames.h"
#include "tools/vexafs/host/RecordedTime.h"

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

TEST(JolietChange, NotesOnlyNamesJolietShortensOrChanges) {
  const std::string sixtyFour(64, 'a');
  struct Case {
    std::string name;
    std::string expected;  // empty: no note
  };
  const Case cases[] = {
      {"plain name.txt", ""},
      {"naïve café 日本語", ""},
      {sixtyFour, ""},
      {"a;b:c*d?e\\f.txt", "Joliet writes it as \"a_b_c_d_e_f.txt\""},
      {"tab\there", "Joliet writes it as \"tab_here\""},
      {sixtyFour + "b", "Joliet shortens it (65 characters; Joliet keeps 64)"},
      // A character outside the Basic Multilingual Plane takes two UTF-16 units.
      {std::string(63, 'a') + "\xF0\x9F\x98\x80", "Joliet shortens it (65 characters; Joliet keeps 64)"},
      {sixtyFour + ";", "Joliet writes it as \"" + sixtyFour + "_\", Joliet shortens it (65 characters; Joliet keeps 64)"},
  };
  for (const Case& c : cases) EXPECT_EQ(JolietChange(c.name), c.expected) << c.name;
}

}  // namespace
}  // namespace vexa::host
