/*
 * Provides the shared helpers of the file tests: recorded error reports, the volume's sector size,
 * a byte model of a file, and repeatable test data with a compact comparison.
 */
#include "tests/portable/file/FileTestSupport.h"

#include "platform/Win32.h"

namespace vexa::test {

void RecordingReporter::ReportError(const wchar16* module, int32_t line, int32_t code, const wchar16* text) {
  records.push_back(ReportRecord{ToUtf8(module), line, code, ToUtf8(text)});
}

uint32_t SectorSizeOf(const WString& path) {
  // The query takes a volume root, so only the first three characters, such as "C:\", are passed.
  // A failed query yields 0, which callers must check.
  const WString root = path.substr(0, 3);
  DWORD sectorsPerCluster = 0, bytesPerSector = 0, freeClusters = 0, totalClusters = 0;
  if (!GetDiskFreeSpaceW(root.c_str(), &sectorsPerCluster, &bytesPerSector, &freeClusters, &totalClusters))
    return 0;
  return bytesPerSector;
}

void FileModel::Write(uint64_t position, const std::string& data) {
  // Writing "Z" at position 5 of "abc" first grows the model to 6 bytes, with zeros at 3 and 4.
  if (m_bytes.size() < position + data.size()) m_bytes.resize(position + data.size(), '\0');
  m_bytes.replace(position, data.size(), data);
}

std::string FileModel::Read(uint64_t position, uint32_t count) const {
  // This check must come first, as substr throws for a start beyond the end.
  if (position >= m_bytes.size()) return std::string();
  return m_bytes.substr(position, count);
}

std::string FirstDifference(const std::string& actual, const std::string& expected) {
  if (actual == expected) return std::string();
  size_t at = 0;
  while (at < actual.size() && at < expected.size() && actual[at] == expected[at]) ++at;
  // If one string is a prefix of the other, the position given is the shorter length.
  return "sizes " + std::to_string(actual.size()) + " / " + std::to_string(expected.size()) +
         ", first difference at byte " + std::to_string(at);
}

std::string PatternBytes(size_t count, uint32_t seed) {
  std::string bytes(count, '\0');
  uint32_t state = seed * 2654435761u + 1;
  for (size_t i = 0; i < count; ++i) {
    // Unsigned arithmetic wraps, so the same seed gives the same bytes everywhere. The top byte is
    // used because the low bits of such a generator repeat quickly.
    state = state * 1103515245u + 12345u;
    bytes[i] = static_cast<char>(state >> 24);
  }
  return bytes;
}

}  // namespace vexa::test
