/*
 * Turns an environment variable into a fixed instant, no instant or an error message, and formats
 * an instant as the sixteen digits of a volume descriptor. The reader's upper bound is what keeps
 * the formatter's year at four digits.
 */
#include "tools/vexafs/image/SourceDateEpoch.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace vexafs::image {

namespace {

// 9999-12-31 23:59:59 UTC: the last instant the descriptors' four-digit year holds.
constexpr int64_t kLastDescriptorSecond = 253402300799;

}  // namespace

ImageClock ReadImageClock() {
  ImageClock clock;
  const char* text = std::getenv("SOURCE_DATE_EPOCH");
  if (text == nullptr) return clock;
  const std::string value(text);
  // Twelve digits are as many as the bound has and cannot overflow strtoll; a sign, a space or an
  // empty value is refused too.
  bool digits = !value.empty() && value.size() <= 12;
  for (char c : value) digits = digits && c >= '0' && c <= '9';
  const int64_t seconds = digits ? std::strtoll(value.c_str(), nullptr, 10) : -1;
  if (!digits || seconds > kLastDescriptorSecond) {
    clock.error = "SOURCE_DATE_EPOCH \"" + value +
                  "\" is not a number of seconds since 1970-01-01 UTC up to 9999-12-31 (as `date +%s` prints)";
    return clock;
  }
  clock.fixed = seconds;
  return clock;
}

std::string DescriptorTime(int64_t seconds) {
  const time_t instant = static_cast<time_t>(seconds);
  std::tm civil = {};
  gmtime_r(&instant, &civil);
  char text[32];
  std::snprintf(text, sizeof text, "%04d%02d%02d%02d%02d%02d00", civil.tm_year + 1900, civil.tm_mon + 1,
                civil.tm_mday, civil.tm_hour, civil.tm_min, civil.tm_sec);
  return text;
}

}  // namespace vexafs::image
