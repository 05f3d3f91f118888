// Every failure site that a real file system can provoke reports the module, its fixed line,
// the code and the path to the process-wide reporter, and returns the same code.

#include <gtest/gtest.h>

#include <memory>
#include "platform/Win32.h"
#include "portable/file/CPortableFile.h"
#include "portable/file/CPortableUnBufWinPFile.h"
#include "portable/file/CPortableWinPFile.h"
#include "portable/file/PortableTempFile.h"
#include "tests/portable/file/FileTestSupport.h"

namespace {
using vexa::test::InstalledReporter;
using vexa::test::kBuffered;
using vexa::test::kUnbuffered;
using vexa::test::ReportRecord;
using vexa::test::TempDir;
using vexa::test::ToUtf8;
using vexa::test::WString;

// In place of a code: whatever system error the call gave (systems differ), the same in the
// status, the last error and the report.
constexpr int32_t kSystemError = INT32_MIN;

struct Expected {
  const char* module;
  int32_t line;
  int32_t code;
};

void ExpectReports(const std::vector<ReportRecord>& records, const std::vector<Expected>& expected,
                   const std::string& text, int32_t status) {
  ASSERT_EQ(records.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE("report " + std::to_string(i));
    EXPECT_EQ(records[i].module, expected[i].module);
    EXPECT_EQ(records[i].line, expected[i].line);
    EXPECT_EQ(records[i].code, expected[i].code == kSystemError ? status : expected[i].code);
    EXPECT_EQ(records[i].text, text);
  }
}

void ExpectContent(const TempDir& dir, const WString& relative, const char* after) {
  if (after == nullptr)
    EXPECT_FALSE(dir.Exists(relative));
  else
    EXPECT_EQ(dir.ReadFile(relative), after);
}

// One provoked failure: what to do with a facade on a path, the status it must return, and
// the reports it must make.
struct FacadeFailure {
  const char* name;
  const char* file;  // under the scratch folder; "missing-dir\\x" for a missing folder
  bool create;       // the file exists, holding "12345", beforehand
  const char* after; // what it holds afterwards (null: it does not exist)
  int32_t mode;
  int32_t (*provoke)(CPortableFile&);
  int32_t status;
  std::vector<Expected> reports;
};

int32_t DoRead(CPortableFile& f) {
  char buffer[8];
  uint32_t read = 0;
  return f.Read(buffer, sizeof buffer, &read);
}
int32_t DoWrite(CPortableFile& f) {
  uint32_t written = 0;
  return f.Write("abc", 3, &written);
}
int32_t DoNegativeSeek(CPortableFile& f) { return f.Seek(PFILE_SEEK_BEGIN, -1); }
int32_t DoTruncate(CPortableFile& f) { return f.Truncate(); }
int32_t DoDelete(CPortableFile& f) { return f.Delete(); }
int32_t DoSize(CPortableFile& f) {
  uint64_t size = 0;
  return f.GetSize(&size);
}
int32_t DoReadThenTruncate(CPortableFile& f) {
  DoRead(f);
  return f.Truncate();
}
int32_t DoStatus(CPortableFile& f) { return f.GetStatus(); }

template <size_t N>
void RunFailures(const FacadeFailure (&cases)[N]) {
  for (const FacadeFailure& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const WString relative = vexa::test::FromUtf8(c.file);
    if (c.create) dir.WriteFile(relative, "12345");
    const WString path = dir.Join(relative);
    InstalledReporter installed;
    int32_t status = 0;
    {
      CPortableFile file(path.c_str(), c.mode);
      status = c.provoke(file);
      // The layer's own precondition code is returned but not stored as the last error.
      EXPECT_EQ(file.GetError(), status == PFILE_ERROR_PRECONDITION ? 0 : status);
    }
    if (c.status == kSystemError) {
      EXPECT_GT(status, 0);
    } else {
      EXPECT_EQ(status, c.status);
    }
    ExpectReports(installed.reporter.records, c.reports, ToUtf8(path), status);
    ExpectContent(dir, relative, c.after);
  }
}

TEST(ErrorReport, BufferedFailureSites) {
  const FacadeFailure cases[] = {
      {"ReadOfMissingFile", "missing.bin", false, nullptr, PFILE_MODE_READ, DoRead, ERROR_FILE_NOT_FOUND,
       {{kBuffered, 275, ERROR_FILE_NOT_FOUND}}},
      {"WriteInMissingFolder", "missing-dir\\x.bin", false, nullptr, PFILE_MODE_WRITE, DoWrite, ERROR_PATH_NOT_FOUND,
       {{kBuffered, 297, ERROR_PATH_NOT_FOUND}}},
      {"ReadWriteInMissingFolder", "missing-dir\\x.bin", false, nullptr, PFILE_MODE_READWRITE, DoWrite,
       ERROR_PATH_NOT_FOUND, {{kBuffered, 319, ERROR_PATH_NOT_FOUND}}},
      {"ReadThroughWriteOnlyOpen", "w.bin", true, "", PFILE_MODE_WRITE, DoRead, ERROR_ACCESS_DENIED,
       {{kBuffered, 406, ERROR_ACCESS_DENIED}}},
      {"WriteThroughReadOnlyOpen", "r.bin", true, "12345", PFILE_MODE_READ, DoWrite, ERROR_ACCESS_DENIED,
       {{kBuffered, 368, ERROR_ACCESS_DENIED}}},
      {"NegativeSeek", "s.bin", true, "12345", PFILE_MODE_READ, DoNegativeSeek, ERROR_NEGATIVE_SEEK,
       {{kBuffered, 454, ERROR_NEGATIVE_SEEK}}},
      {"TruncateOnClosedHandle", "c.bin", true, "12345", PFILE_MODE_READWRITE, DoTruncate, 0, {{kBuffered, 67, 0}}},
      {"TruncateOnClosedHandleAfterFailure", "missing.bin", false, nullptr, PFILE_MODE_READ, DoReadThenTruncate,
       ERROR_FILE_NOT_FOUND, {{kBuffered, 275, ERROR_FILE_NOT_FOUND}, {kBuffered, 67, ERROR_FILE_NOT_FOUND}}},
      {"TruncateThroughReadOnlyOpen", "t.bin", true, "12345", PFILE_MODE_READ, DoReadThenTruncate, kSystemError,
       {{kBuffered, 80, kSystemError}}},
      {"DeleteOfMissingFile", "missing.bin", false, nullptr, PFILE_MODE_READWRITE, DoDelete, ERROR_FILE_NOT_FOUND,
       {{kBuffered, 163, ERROR_FILE_NOT_FOUND}}},
      {"SizeOfMissingFile", "missing.bin", false, nullptr, PFILE_MODE_READWRITE, DoSize, ERROR_FILE_NOT_FOUND,
       {{kBuffered, 275, ERROR_FILE_NOT_FOUND}}},
      {"InvalidOpenTypeIsNotReported", "i.bin", true, "12345", 3, DoRead, PFILE_ERROR_OPEN_TYPE, {}},
  };
  RunFailures(cases);
}

TEST(ErrorReport, UnbufferedFailureSites) {
  const FacadeFailure cases[] = {
      {"OpenOfMissingFile", "missing.bin", false, nullptr, PFILE_MODE_READ | PFILE_MODE_UNBUFFERED, DoStatus,
       ERROR_FILE_NOT_FOUND, {{kUnbuffered, 308, ERROR_FILE_NOT_FOUND}}},
      {"OpenInMissingFolder", "missing-dir\\x.bin", false, nullptr, PFILE_MODE_WRITE | PFILE_MODE_UNBUFFERED, DoStatus,
       ERROR_PATH_NOT_FOUND, {{kUnbuffered, 353, ERROR_PATH_NOT_FOUND}}},
      {"ReadThroughWriteOnlyOpen", "w.bin", true, "12345", PFILE_MODE_WRITE | PFILE_MODE_UNBUFFERED, DoRead,
       PFILE_ERROR_PRECONDITION, {}},
      {"WriteThroughReadOnlyOpen", "r.bin", true, "12345", PFILE_MODE_READ | PFILE_MODE_UNBUFFERED, DoWrite,
       PFILE_ERROR_PRECONDITION, {}},
      {"NegativeSeek", "s.bin", true, "12345", PFILE_MODE_READ | PFILE_MODE_UNBUFFERED, DoNegativeSeek,
       ERROR_NEGATIVE_SEEK, {}},
      {"DeleteOfMissingFileAfterFailedOpen", "missing.bin", false, nullptr, PFILE_MODE_READ | PFILE_MODE_UNBUFFERED,
       DoDelete, ERROR_FILE_NOT_FOUND, {{kUnbuffered, 308, ERROR_FILE_NOT_FOUND}, {kBuffered, 163, ERROR_FILE_NOT_FOUND}}},
  };
  RunFailures(cases);
}

// The sector size of a volume that does not exist cannot be asked; 512 is used and the
// open that follows fails too.
TEST(ErrorReport, UnbufferedOnMissingDriveReportsSectorQueryAndOpen) {
  InstalledReporter installed;
  const WString path = W16("Q:\\no-such-drive\\f.bin");
  CPortableUnBufWinPFile file(path.c_str(), PFILE_OPEN_READ, 0, GetPortableErrorReporter());
  const auto& records = installed.reporter.records;
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0].module, kUnbuffered);
  EXPECT_EQ(records[0].line, 214);
  EXPECT_NE(records[0].code, 0);
  EXPECT_EQ(records[0].text, ToUtf8(path));
  EXPECT_EQ(records[1].line, 308);
  EXPECT_EQ(records[1].code, ERROR_PATH_NOT_FOUND);
  EXPECT_EQ(file.GetError(), ERROR_PATH_NOT_FOUND);
}

// A write far beyond what the file system allows fails in the middle piece and leaves the
// file and the logical size as they were.
TEST(ErrorReport, UnbufferedWriteBeyondFileSystemLimit) {
  TempDir dir;
  dir.WriteFile(W16("big.bin"), "12345");
  const WString path = dir.Join(W16("big.bin"));
  InstalledReporter installed;
  {
    CPortableFile file(path.c_str(), PFILE_MODE_READWRITE | PFILE_MODE_UNBUFFERED);
    ASSERT_EQ(file.Seek(PFILE_SEEK_BEGIN, int64_t{1} << 62), 0);
    const std::string data(4096, 'x');
    uint32_t written = 99;
    const int32_t status = file.Write(data.data(), 4096, &written);
    EXPECT_GT(status, 0);
    EXPECT_EQ(written, 0u);
    EXPECT_EQ(file.GetError(), status);
    ASSERT_FALSE(installed.reporter.records.empty());
    const ReportRecord& last = installed.reporter.records.back();
    EXPECT_EQ(last.module, kUnbuffered);
    EXPECT_EQ(last.code, status);
    EXPECT_EQ(last.text, ToUtf8(path));
    ASSERT_EQ(file.Seek(PFILE_SEEK_END, 0), 0);
    uint64_t position = 0;
    ASSERT_EQ(file.GetPosition(&position), 0);
    EXPECT_EQ(position, 5u);
  }
  EXPECT_EQ(dir.ReadFile(W16("big.bin")), "12345");
}

// The pool running dry is a precondition, not a system failure: -1, stored, not reported.
TEST(ErrorReport, FullPoolGivesMinusOneWithoutReport) {
  TempDir dir;
  InstalledReporter installed;
  std::vector<std::unique_ptr<CPortableFile>> holders;
  for (int i = 0; i < 5; ++i) {
    const WString path = dir.Join(W16("h") + vexa::test::FromUtf8(std::to_string(i)));
    holders.emplace_back(new CPortableFile(path.c_str(), PFILE_MODE_WRITE | PFILE_MODE_UNBUFFERED));
    uint32_t written = 0;
    ASSERT_EQ(holders.back()->Write("x", 1, &written), 0);
  }
  CPortableFile sixth(dir.Join(W16("sixth")).c_str(), PFILE_MODE_READWRITE | PFILE_MODE_UNBUFFERED);
  uint32_t written = 7;
  EXPECT_EQ(sixth.Write("abc", 3, &written), PFILE_ERROR_PRECONDITION);
  EXPECT_EQ(written, 0u);
  EXPECT_EQ(sixth.GetError(), PFILE_ERROR_PRECONDITION);
  char buffer[4];
  uint32_t read = 0;
  EXPECT_EQ(sixth.Read(buffer, 4, &read), 0) << "an empty file has nothing to read, so needs no buffer";
  EXPECT_TRUE(installed.reporter.records.empty());
  holders.pop_back();
  EXPECT_EQ(sixth.Write("abc", 3, &written), 0);
  EXPECT_EQ(written, 3u);
}

// Only objects created while a reporter is installed report; clones and temporary files
// never do; without a reporter the code is still stored and returned.
TEST(ErrorReport, ReporterReachesOnlyFacadeImplementations) {
  TempDir dir;
  const WString missing = dir.Join(W16("missing.bin"));
  CPortableFile before(missing.c_str(), PFILE_MODE_READ);
  ASSERT_EQ(before.GetStatus(), 0);  // creates the implementation, without reporter
  InstalledReporter installed;
  EXPECT_EQ(DoRead(before), ERROR_FILE_NOT_FOUND);
  EXPECT_TRUE(installed.reporter.records.empty()) << "created before the reporter was installed";

  CPortableFile after(missing.c_str(), PFILE_MODE_READ);
  std::unique_ptr<PFile> clone(after.Clone());
  char buffer[4];
  uint32_t read = 0;
  EXPECT_EQ(clone->Read(buffer, 4, &read), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(clone->GetError(), ERROR_FILE_NOT_FOUND);
  EXPECT_TRUE(installed.reporter.records.empty()) << "clones have no reporter";

  std::unique_ptr<PFile> temp(CreatePortableTempFile(dir.Join(W16("no-such-folder")).c_str(), 0));
  ASSERT_NE(temp, nullptr);
  uint32_t written = 0;
  EXPECT_EQ(temp->Write("x", 1, &written), ERROR_PATH_NOT_FOUND);
  EXPECT_TRUE(installed.reporter.records.empty()) << "temporary files have no reporter";

  EXPECT_EQ(DoRead(after), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(installed.reporter.records.size(), 1u);
}

}  // namespace
