// Host time records in a zone with daylight saving (the suite runs with TZ=Europe/Berlin):
// local fields of the stamp, the standard offset of the zone, the stamp's own DST flag.
#include <gtest/gtest.h>

#include <cstring>
#include "hdd/CHDDFileSystemVolume.h"
#include "hdd/CVexaFSTimeAdaptor.h"
#include "tests/support/HostView.h"
#include "tests/support/TestSupport.h"

namespace vexa::test {
namespace {

struct StampCase {
  // Labels failures and also names the file in the second test, so each must be unique and usable
  // as a file name.
  const char* what;
  int64_t utcSeconds;
  FSDateTime expected;  // {0, s, m, h, day, month, year, standard offset, dst}
};

// The standard offset stays 1 in summer too; the flag carries the other hour: 12:00 UTC is 12 + 1
// + 1 = 14 in July but 13 in January. The last two stamps are one second apart, yet local time
// jumps from 01:59:59 to 03:00:00.
const StampCase kStamps[] = {
    {"summer", 1625140800, {0, 0, 0, 14, 1, 7, 2021, 1, 1}},     // 2021-07-01 12:00:00 UTC
    {"winter", 1610712000, {0, 0, 0, 13, 15, 1, 2021, 1, 0}},    // 2021-01-15 12:00:00 UTC
    {"new year", 1609459199, {0, 59, 59, 0, 1, 1, 2021, 1, 0}},  // 2020-12-31 23:59:59 UTC
    {"before the spring change", 1616893199, {0, 59, 59, 1, 28, 3, 2021, 1, 0}},
    {"after the spring change", 1616893200, {0, 0, 0, 3, 28, 3, 2021, 1, 1}},
};

void ExpectRecord(const FSDateTime& actual, const StampCase& c) {
  EXPECT_EQ(actual.reserved, c.expected.reserved) << c.what;
  EXPECT_EQ(actual.second, c.expected.second) << c.what;
  EXPECT_EQ(actual.minute, c.expected.minute) << c.what;
  EXPECT_EQ(actual.hour, c.expected.hour) << c.what;
  EXPECT_EQ(actual.day, c.expected.day) << c.what;
  EXPECT_EQ(actual.month, c.expected.month) << c.what;
  EXPECT_EQ(actual.year, c.expected.year) << c.what;
  EXPECT_EQ(actual.standardUtcOffset, c.expected.standardUtcOffset) << c.what;
  // The flag is compared by sign alone: any positive value means daylight saving, while a negative
  // one, which C's tm_isdst uses for unknown, fails.
  EXPECT_GE(actual.daylightSaving, 0) << c.what;
  EXPECT_EQ(actual.daylightSaving > 0, c.expected.daylightSaving > 0) << c.what;
}

TEST(ZoneBerlinFSDateTime, AdaptorGivesLocalFieldsStandardOffsetAndTheStampsFlag) {
  for (const StampCase& c : kStamps) {
    FSDateTime record;
    // Filled with nonzero bytes so that a field the adaptor leaves unwritten, reserved included,
    // fails for at least one stamp.
    std::memset(&record, 0x5A, sizeof(record));
    CVexaFSTimeAdaptor(CPortableTime(c.utcSeconds)).ToFSDateTime(&record);
    ExpectRecord(record, c);
  }
}

TEST(ZoneBerlinFSDateTime, FileTimesReachTheHostTheSameWay) {
  TempDir dir;
  for (const StampCase& c : kStamps) {
    const WString name = FromUtf8(std::string(c.what));
    dir.WriteFile(name, "x");
    // Set after the write, which would otherwise put the current time in its place.
    SetModificationTime(dir.Native(name), c.utcSeconds);
  }
  CHDDFileSystemVolume volume(dir.Path().c_str());
  ASSERT_NE(volume.GetRootEntry(), nullptr);
  for (const StampCase& c : kStamps) {
    EntryPtr file = FindChild(volume.GetRootEntry(), c.what);
    ASSERT_TRUE(file) << c.what;
    FSDateTime record = {};
    ASSERT_EQ(file->GetModificationTime(&record), StatusOk);
    // The same expectations as for the adaptor alone, now after a round trip through the disk and
    // a listed entry.
    ExpectRecord(record, c);
  }
}

}  // namespace
}  // namespace vexa::test
