// The stamps an image records and the names its Joliet tree gets, from the plug-in's view.
#include <gtest/gtest.h>
#include "tools/vexafs/image/JolietNames.h"
#include "tools/vexafs/host/RecordedTime.h"

namespace vexa::host {
namespace {

FSDateTime Record(int year, int month, int day, int hour, int minute, int second, int standardOffset,
                  int daylightSaving) {
  return FSDateTime{0, second, minute, hour, day, month, year, standardOffset, daylightSaving};
}

TEST(RecordedInstant, LocalFieldsWithStandardOffsetAndDaylightFlagGiveTheInstant) {
  struct Case {
    const char* what;
    FSDateTime record;
    int64_t expected;
  };
  const Case cases[] = {
      {"summer east of Greenwich, daylight saving", Record(2021, 7, 14, 13, 45, 10, 1, 1), 1626263110},
      {"winter east of Greenwich", Record(2019, 1, 20, 6, 7, 10, 1, 0), 1547960830},
      {"summer west of Greenwich", Record(2021, 7, 4, 12, 0, 0, -5, 1), 1625414400},
      {"a positive flag of any size means daylight saving", Record(2021, 7, 4, 12, 0, 0, -5, 7), 1625414400},
      {"leap day", Record(2024, 2, 29, 12, 0, 0, 0, 0), 1709208000},
      {"the epoch", Record(1970, 1, 1, 0, 0, 0, 0, 0), 0},
      {"one second before the epoch", Record(1969, 12, 31, 23, 59, 59, 0, 0), -1},
      {"past 32-bit seconds", Record(2038, 1, 19, 4, 14, 8, 1, 0), 2147483648LL},
      {"a century year that is no leap year", Record(1900, 3, 1, 1, 0, 0, 1, 0), -2203891200LL},
  };
  for (const Case& c : cases) {
    int64_t seconds = 0;
    ASSERT_TRUE(RecordedInstant(c.record, seconds)) << c.what;
    EXPECT_EQ(seconds, c.expected) << c.what;
  }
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
