#pragma once
// Helpers of the file-layer suites: a reporter that records every report, the sector size
// of the volume that holds a path, and a plain in-memory model of a file's bytes.

#include <cstdint>
#include <string>
#include <vector>
#include "portable/file/PortableErrorReporter.h"
#include "tests/support/TestSupport.h"

namespace vexa::test {

// The source-module names the file implementations report under.
constexpr const char* kBuffered = "CPortableWinPFile";
constexpr const char* kUnbuffered = "CPortableUnBufWinPFile";

struct ReportRecord {
  std::string module;
  int32_t line;
  int32_t code;
  std::string text;
};

class RecordingReporter : public IPortableErrorReporter {
 public:
  void ReportError(const wchar16* module, int32_t line, int32_t code, const wchar16* text) override;
  std::vector<ReportRecord> records;
};

// Installs a RecordingReporter as the process-wide reporter for its lifetime.
class InstalledReporter {
 public:
  InstalledReporter() { SetPortableErrorReporter(&reporter); }
  ~InstalledReporter() { SetPortableErrorReporter(nullptr); }
  RecordingReporter reporter;
};

// Bytes per sector that the system reports for the volume of a Win32 path.
uint32_t SectorSizeOf(const WString& path);

// A file's bytes as plain writes make them: a write past the end leaves zeros in the gap.
class FileModel {
 public:
  explicit FileModel(std::string bytes = std::string()) : m_bytes(std::move(bytes)) {}
  void Write(uint64_t position, const std::string& data);
  // At most count bytes from position, cut at the end.
  std::string Read(uint64_t position, uint32_t count) const;
  void Truncate(uint64_t size) { m_bytes.resize(size, '\0'); }
  const std::string& Bytes() const { return m_bytes; }

 private:
  std::string m_bytes;
};

// "" when equal, else where and how two byte strings first differ (for failure messages of
// large contents).
std::string FirstDifference(const std::string& actual, const std::string& expected);

// count bytes of a repeatable pattern that differs with seed.
std::string PatternBytes(size_t count, uint32_t seed);

}  // namespace vexa::test
