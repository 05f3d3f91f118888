// The native layer keeps zone offsets per window of time; every answer must equal the C
// library's for the same instant, across the changes of each test zone.
#if !defined(_WIN32)
#include <gtest/gtest.h>
#include <ctime>
#include "platform/posix/LocalZone.h"

namespace {

void ExpectAgreementWithTheCLibrary() {
  // Every 7 minutes over years with changes, and around the far end of the range.
  const int64_t spans[][2] = {{1072915200, 1104537600}, {1893456000, 1925078400}, {32503680000, 32535244799}};
  for (const auto& span : spans) {
    for (int64_t t = span[0]; t < span[1]; t += 7 * 60 + 1) {
      const time_t value = static_cast<time_t>(t);
      struct tm expected {};
      ASSERT_NE(localtime_r(&value, &expected), nullptr);
      const vexa::posix::ZoneOffset zone = vexa::posix::ZoneOffsetAt(t);
      ASSERT_EQ(zone.seconds, expected.tm_gmtoff) << t;
      ASSERT_EQ(zone.daylight, expected.tm_isdst > 0) << t;
    }
  }
}

TEST(ZoneBerlinTable, AgreesWithTheCLibrary) { ExpectAgreementWithTheCLibrary(); }
TEST(ZoneNewYorkTable, AgreesWithTheCLibrary) { ExpectAgreementWithTheCLibrary(); }
TEST(ZoneKolkataTable, AgreesWithTheCLibrary) { ExpectAgreementWithTheCLibrary(); }

}  // namespace
#endif
