/*
 * Caps stamps at the last second the image can hold and, when one is given, at the source date,
 * counting what it changes. The two recording methods fill the counters and Note turns them into
 * messages, so Note has to come after the last stamp is recorded.
 */
#include "tools/vexafs/image/StampLimits.h"

#include <algorithm>
#include "tools/vexafs/image/SourceDateEpoch.h"
#include "tools/vexafs/output/EscapedText.h"

namespace vexafs::image {

namespace {

void Count(uint64_t& count, std::string& first, const std::string& path) {
  if (count++ == 0) first = path;
}

std::string Stamps(uint64_t count) { return count == 1 ? "1 stamp" : std::to_string(count) + " stamps"; }

// "2023-11-14 22:13:20 UTC".
std::string UtcText(int64_t seconds) {
  const std::string digits = DescriptorTime(seconds);
  return digits.substr(0, 4) + "-" + digits.substr(4, 2) + "-" + digits.substr(6, 2) + " " + digits.substr(8, 2) +
         ":" + digits.substr(10, 2) + ":" + digits.substr(12, 2) + " UTC";
}

}  // namespace

int64_t StampLimits::Recorded(int64_t seconds, const std::string& path) {
  // With a source date of 1700000000, a stamp of 1700000005 is recorded as 1700000000 and counted
  // as clamped. One past 2155 gets the same value but is counted as late.
  const int64_t last = m_sourceDate ? std::min(*m_sourceDate, kLastImageSecond) : kLastImageSecond;
  if (seconds <= last) return seconds;
  if (seconds > kLastImageSecond) Count(m_late.count, m_late.first, path);
  else Count(m_clamped.count, m_clamped.first, path);
  return last;
}

int64_t StampLimits::RecordedAccess(int64_t seconds, const std::string& path) {
  // Even an earlier access time is raised to the source date, uncounted; one past 2155 goes on to
  // Recorded to be counted.
  if (m_sourceDate && seconds <= kLastImageSecond) return std::min(*m_sourceDate, kLastImageSecond);
  return Recorded(seconds, path);
}

void StampLimits::Note(ImageReport& report) const {
  const std::string recordedLate = m_sourceDate && *m_sourceDate < kLastImageSecond
                                       ? "SOURCE_DATE_EPOCH, " + UtcText(*m_sourceDate)
                                       : "2155-12-31 23:59:59 UTC";
  if (m_late.count > 0)
    report.Note(Stamps(m_late.count) + " after 2155-12-31, the last day the image holds (the first: " +
                output::Shown(m_late.first) + "), recorded as " + recordedLate);
  if (m_sourceDate)
    report.Note("access times are recorded as SOURCE_DATE_EPOCH, " + UtcText(*m_sourceDate) +
                ": reading the tree for the image moves them");
  // A clamped count implies a source date: without one, Recorded can count a stamp as late but not
  // as clamped.
  if (m_clamped.count > 0)
    report.Note(Stamps(m_clamped.count) + " later than SOURCE_DATE_EPOCH (the first: " +
                output::Shown(m_clamped.first) + ") recorded as it, " + UtcText(*m_sourceDate));
}

}  // namespace vexafs::image
