// The facade: absolute path, lazy implementation chosen by the mode, forwarding, mode
// mapping, SetMode, assignment and clone, and the null file.

#include <gtest/gtest.h>

#include <memory>
#include "platform/Win32.h"
#include "portable/file/CPortableFile.h"
#include "portable/file/CPortableInvalidFile.h"
#include "portable/file/CPortableUnBufWinPFile.h"
#include "portable/file/CPortableWinPFile.h"
#include "tests/portable/file/FileTestSupport.h"

namespace {
using vexa::test::InstalledReporter;
using vexa::test::TempDir;
using vexa::test::ToUtf8;
using vexa::test::WString;

// The buffer is zero-filled and one character larger than the length passed, so the result is
// always terminated, and a call that writes nothing gives an empty string.
WString CurrentFolder() {
  WCHAR buffer[1040] = {};
  GetCurrentDirectoryW(1039, buffer);
  return WString(buffer);
}

// Only path strings are compared here, so the given paths need not exist. The cases cover a
// relative path, a trailing backslash, forward slashes, a drive root, a bare drive and an empty
// path.
TEST(FileFacade, HoldsAbsolutePathWithoutTouchingTheDisk) {
  TempDir dir;
  InstalledReporter installed;
  WString cwd = CurrentFolder();
  // A folder longer than a drive root loses its trailing backslash, so the expected strings below
  // join with a single one. A root such as "C:\" has three characters and keeps its backslash,
  // which is part of its meaning.
  if (cwd.size() > 3 && cwd.back() == W16('\\')) cwd.pop_back();
  // The first three characters are taken as the drive root, so for "C:\work" root is "C:\" and
  // root.substr(0, 2) below is "C:". This needs a working directory that starts with a drive
  // letter.
  const WString root = cwd.substr(0, 3);
  struct Case {
    WString given;
    WString held;
  };
  const Case cases[] = {
      {W16("sub\\file.txt"), cwd + W16("\\sub\\file.txt")},
      {dir.Path() + W16("\\dir\\"), dir.Path() + W16("\\dir")},
      {dir.Path() + W16("/a/b"), dir.Path() + W16("\\a\\b")},
      {root, root},
      {root.substr(0, 2), cwd},  // a bare drive names its working directory
      {WString(), WString()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(ToUtf8(c.given));
    {
      // The facade lives in an inner scope, so each one is destroyed before the next case starts.
      CPortableFile file(c.given.c_str(), PFILE_MODE_READWRITE);
      EXPECT_EQ(ToUtf8(file.GetPathName()), ToUtf8(c.held));
      EXPECT_EQ(ToUtf8(file.GetPathString().GetString()), ToUtf8(c.held));
      EXPECT_EQ(file.GetMode(), PFILE_MODE_READWRITE);
    }
  }
  // A null path is accepted and held as an empty string.
  CPortableFile null(nullptr, PFILE_MODE_READ);
  EXPECT_EQ(ToUtf8(null.GetPathName()), "");
  // An unbuffered implementation would open at once: creating one would make the file or,
  // for reading, report the failed open.
  { CPortableFile missing(dir.Join(W16("missing.bin")).c_str(), PFILE_MODE_READWRITE | PFILE_MODE_UNBUFFERED); }
  { CPortableFile missing(dir.Join(W16("missing.bin")).c_str(), PFILE_MODE_READ | PFILE_MODE_UNBUFFERED); }
  EXPECT_FALSE(dir.Exists(W16("missing.bin")));
  EXPECT_TRUE(installed.reporter.records.empty());
}

// What each mode word gives: the implementation class and the access of its open type.
TEST(FileFacade, ModeMapping) {
  // Each row is run as a read of three bytes followed by a write of one byte on the same facade,
  // so the write starts where the read left the position.
  struct Case {
    int32_t mode;
    bool unbuffered;
    int32_t readStatus;   // reading the existing file "abc"
    int32_t writeStatus;  // then writing one byte
    const char* after;    // the file afterwards
  };
  // With read-write, the read moves the position to 3 and "Z" lands behind it, giving "abcZ".
  // Buffered write-only empties the file, giving "Z", while unbuffered write-only keeps the old
  // bytes and overwrites the first, giving "Zbc". An undefined word still yields an
  // implementation: -1 has every bit set, so it includes the unbuffered flag and gives the
  // unbuffered class, while 3 or 16 give the buffered one.
  const Case cases[] = {
      {PFILE_MODE_READ, false, 0, ERROR_ACCESS_DENIED, "abc"},
      {PFILE_MODE_WRITE, false, ERROR_ACCESS_DENIED, 0, "Z"},
      {PFILE_MODE_READWRITE, false, 0, 0, "abcZ"},
      {PFILE_MODE_READ | PFILE_MODE_UNBUFFERED, true, 0, PFILE_ERROR_PRECONDITION, "abc"},
      {PFILE_MODE_WRITE | PFILE_MODE_UNBUFFERED, true, PFILE_ERROR_PRECONDITION, 0, "Zbc"},
      {PFILE_MODE_READWRITE | PFILE_MODE_UNBUFFERED, true, 0, 0, "abcZ"},
      {0, false, PFILE_ERROR_OPEN_TYPE, PFILE_ERROR_OPEN_TYPE, "abc"},
      {3, false, PFILE_ERROR_OPEN_TYPE, PFILE_ERROR_OPEN_TYPE, "abc"},
      {5, false, PFILE_ERROR_OPEN_TYPE, PFILE_ERROR_OPEN_TYPE, "abc"},
      {6, false, PFILE_ERROR_OPEN_TYPE, PFILE_ERROR_OPEN_TYPE, "abc"},
      {7, false, PFILE_ERROR_OPEN_TYPE, PFILE_ERROR_OPEN_TYPE, "abc"},
      {16, false, PFILE_ERROR_OPEN_TYPE, PFILE_ERROR_OPEN_TYPE, "abc"},
      {PFILE_MODE_UNBUFFERED, true, PFILE_ERROR_PRECONDITION, PFILE_ERROR_PRECONDITION, "abc"},
      {-1, true, PFILE_ERROR_PRECONDITION, PFILE_ERROR_PRECONDITION, "abc"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("mode " + std::to_string(c.mode));
    // A new folder and file for every row keep one row's write from reaching the next.
    TempDir dir;
    dir.WriteFile(W16("f"), "abc");
    {
      CPortableFile file(dir.Join(W16("f")).c_str(), c.mode);
      char buffer[3];
      uint32_t count = 0;
      EXPECT_EQ(file.Read(buffer, 3, &count), c.readStatus);
      EXPECT_EQ(file.Write("Z", 1, &count), c.writeStatus);
      // The facade hides its implementation, so the class is read off the clone: Clone returns an
      // object of the implementation's class, not another facade.
      std::unique_ptr<PFile> clone(file.Clone());
      EXPECT_EQ(dynamic_cast<CPortableUnBufWinPFile*>(clone.get()) != nullptr, c.unbuffered);
      EXPECT_EQ(dynamic_cast<CPortableWinPFile*>(clone.get()) != nullptr, !c.unbuffered);
    }
    // The contents are compared only after the inner scope has destroyed the clone and the facade,
    // because an unbuffered file gets its final length when it is closed.
    EXPECT_EQ(dir.ReadFile(W16("f")), c.after);
  }
}

TEST(FileFacade, InvalidModeFailsReadWriteSeekWithFive) {
  TempDir dir;
  dir.WriteFile(W16("f"), "abc");
  // The constructor accepts the bad mode without complaint. The error first appears when an
  // operation needs the file open.
  CPortableFile file(dir.Join(W16("f")).c_str(), 3);
  EXPECT_EQ(file.GetStatus(), 0) << "nothing has been opened yet";
  char buffer[2];
  uint32_t count = 0;
  EXPECT_EQ(file.Read(buffer, 2, &count), PFILE_ERROR_OPEN_TYPE);
  EXPECT_EQ(file.GetStatus(), PFILE_ERROR_OPEN_TYPE);
  EXPECT_EQ(file.Write("x", 1, &count), PFILE_ERROR_OPEN_TYPE);
  EXPECT_EQ(file.Seek(PFILE_SEEK_BEGIN, 1), PFILE_ERROR_OPEN_TYPE);
  // GetPosition depends on the facade's own open and fails with it, whereas GetSize does not need
  // that open and still fills in 3 for "abc".
  uint64_t value = 0;
  EXPECT_EQ(file.GetPosition(&value), PFILE_ERROR_OPEN_TYPE);
  EXPECT_EQ(file.GetSize(&value), 0) << "the size is measured through a read open of its own";
  EXPECT_EQ(value, 3u);
  EXPECT_EQ(ToUtf8(file.GetPath()), ToUtf8(dir.Join(W16("f"))));
}

TEST(FileFacade, StatusIsLazyAndEqualsError) {
  TempDir dir;
  CPortableFile buffered(dir.Join(W16("b")).c_str(), PFILE_MODE_READWRITE);
  // Asking for the status is enough to create the implementation, but a buffered one has made no
  // attempt to open yet and so reports 0.
  EXPECT_EQ(buffered.GetStatus(), 0);
  EXPECT_EQ(buffered.GetError(), buffered.GetStatus());
  EXPECT_FALSE(dir.Exists(W16("b"))) << "a buffered implementation opens nothing when created";

  CPortableFile unbuffered(dir.Join(W16("u")).c_str(), PFILE_MODE_READWRITE | PFILE_MODE_UNBUFFERED);
  // This must be checked before GetStatus, since that call creates the implementation and with it
  // the file.
  EXPECT_FALSE(dir.Exists(W16("u")));
  EXPECT_EQ(unbuffered.GetStatus(), 0);
  EXPECT_TRUE(dir.Exists(W16("u"))) << "the unbuffered implementation opens at creation";

  // Read mode does not create a file, so the open made by the first GetStatus fails, unlike the
  // read-write case above, which created its file.
  CPortableFile missing(dir.Join(W16("m")).c_str(), PFILE_MODE_READ | PFILE_MODE_UNBUFFERED);
  EXPECT_EQ(missing.GetStatus(), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(missing.GetError(), ERROR_FILE_NOT_FOUND);
}

TEST(FileFacade, SetModeDropsTheImplementation) {
  TempDir dir;
  dir.WriteFile(W16("f"), "0123456789");
  CPortableFile file(dir.Join(W16("f")).c_str(), PFILE_MODE_READ);
  // Moving to 6 creates the buffered implementation and gives it a position that a fresh one
  // cannot have.
  ASSERT_EQ(file.Seek(PFILE_SEEK_BEGIN, 6), 0);
  EXPECT_EQ(file.SetMode(PFILE_MODE_READWRITE | PFILE_MODE_UNBUFFERED), 0);
  EXPECT_EQ(file.GetMode(), PFILE_MODE_READWRITE | PFILE_MODE_UNBUFFERED);
  // The value 99 makes sure that the 0 expected below was really stored by GetPosition.
  uint64_t position = 99;
  ASSERT_EQ(file.GetPosition(&position), 0);
  EXPECT_EQ(position, 0u);
  // The two bytes go to position 0 of the new implementation, so "0123456789" becomes "ab23456789"
  // and its length stays 10.
  uint32_t written = 0;
  ASSERT_EQ(file.Write("ab", 2, &written), 0);
  ASSERT_EQ(file.SetMode(PFILE_MODE_READ), 0);  // closes the unbuffered file, trimming it
  EXPECT_EQ(dir.ReadFile(W16("f")), "ab23456789");
}

TEST(FileFacade, AssignmentAndCopy) {
  TempDir dir;
  dir.WriteFile(W16("a"), "aaaa");
  dir.WriteFile(W16("b"), "bbbb");
  CPortableFile a(dir.Join(W16("a")).c_str(), PFILE_MODE_READ);
  CPortableFile b(dir.Join(W16("b")).c_str(), PFILE_MODE_READWRITE);
  // Position 3 marks this implementation. It survives as long as the object does, and a
  // replacement would start at 0.
  ASSERT_EQ(a.Seek(PFILE_SEEK_BEGIN, 3), 0);
  CPortableFile& self = a;
  a = self;
  uint64_t position = 0;
  ASSERT_EQ(a.GetPosition(&position), 0);
  EXPECT_EQ(position, 3u) << "self-assignment kept the implementation";

  // Assignment carries over the path and the mode, but not the open state, so the next GetPosition
  // works on a new implementation for the other file.
  a = b;
  EXPECT_EQ(a.GetMode(), PFILE_MODE_READWRITE);
  EXPECT_EQ(ToUtf8(a.GetPathName()), ToUtf8(dir.Join(W16("b"))));
  ASSERT_EQ(a.GetPosition(&position), 0);
  EXPECT_EQ(position, 0u) << "assignment dropped the implementation";

  // The copy constructor likewise takes path and mode from its source.
  const CPortableFile copy(b);
  EXPECT_EQ(copy.GetMode(), PFILE_MODE_READWRITE);
  EXPECT_EQ(ToUtf8(copy.GetPathName()), ToUtf8(dir.Join(W16("b"))));
}

TEST(FileFacade, CloneOfBufferedFacadeIsUnopenedAndSilent) {
  TempDir dir;
  InstalledReporter installed;
  // The file "c" is never created, so any attempt to open it for reading must fail. That makes the
  // moment of the clone's open visible.
  CPortableFile file(dir.Join(W16("c")).c_str(), PFILE_MODE_READ);
  std::unique_ptr<PFile> clone(file.Clone());
  ASSERT_NE(dynamic_cast<CPortableWinPFile*>(clone.get()), nullptr);
  EXPECT_EQ(ToUtf8(clone->GetPath()), ToUtf8(file.GetPathName()));
  // The error is still 0 because cloning opens nothing. The Read below makes the first attempt and
  // returns its error.
  EXPECT_EQ(clone->GetError(), 0);
  char buffer[2];
  uint32_t read = 0;
  EXPECT_EQ(clone->Read(buffer, 2, &read), ERROR_FILE_NOT_FOUND);
  // The failed open reached the caller as a return value only: the clone did not pass it to the
  // process-wide reporter.
  EXPECT_TRUE(installed.reporter.records.empty());
}

TEST(FileFacade, ForwardsNullPointersAndUnknownOrigins) {
  TempDir dir;
  dir.WriteFile(W16("f"), "abc");
  // The braces give both elements the type int32_t, since a braced list in a range-for needs a
  // single element type.
  for (const int32_t mode : {int32_t{PFILE_MODE_READWRITE}, int32_t{PFILE_MODE_READWRITE | PFILE_MODE_UNBUFFERED}}) {
    SCOPED_TRACE(mode);
    CPortableFile file(dir.Join(W16("f")).c_str(), mode);
    char buffer[3];
    uint32_t count = 0;
    // A null buffer and a null count are each refused, and both implementations give the same code
    // through the facade.
    EXPECT_EQ(file.Read(nullptr, 3, &count), PFILE_ERROR_PRECONDITION);
    EXPECT_EQ(file.Read(buffer, 3, nullptr), PFILE_ERROR_PRECONDITION);
    EXPECT_EQ(file.Write(nullptr, 3, &count), PFILE_ERROR_PRECONDITION);
    EXPECT_EQ(file.Write("xyz", 3, nullptr), PFILE_ERROR_PRECONDITION);
    EXPECT_EQ(file.Seek(7, 0), PFILE_ERROR_SEEK_ORIGIN);
    EXPECT_EQ(file.Seek(-1, 0), PFILE_ERROR_SEEK_ORIGIN);
    // The buffered file asks the system and has nowhere to put the answer; the unbuffered
    // one refuses the null pointer.
    EXPECT_EQ(file.GetPosition(nullptr), mode & PFILE_MODE_UNBUFFERED ? PFILE_ERROR_PRECONDITION : 0);
    // The start value 1 differs from the real size, so the 3 must come from the second GetSize. A
    // null pointer is accepted there and simply receives nothing.
    uint64_t size = 1;
    EXPECT_EQ(file.GetSize(nullptr), 0);
    EXPECT_EQ(file.GetSize(&size), 0);
    EXPECT_EQ(size, 3u);
  }
  // Both passes used the same file, so unchanged contents show that neither implementation wrote
  // anything for a refused call.
  EXPECT_EQ(dir.ReadFile(W16("f")), "abc");
}

TEST(FileFacade, InvalidFileHasEmptyPathAndFailsItsOpen) {
  // The object takes no arguments: its path is empty and its mode is read-write, so it behaves
  // like a facade whose file can never be opened.
  CPortableInvalidFile invalid;
  EXPECT_EQ(ToUtf8(invalid.GetPathName()), "");
  EXPECT_EQ(invalid.GetMode(), PFILE_MODE_READWRITE);
  EXPECT_EQ(ToUtf8(invalid.GetPath()), "");
  // The error for an empty name is the system's choice, so the test makes such an open itself and
  // takes that code as the expected one.
  const HANDLE direct = CreateFileW(W16(""), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_EQ(direct, INVALID_HANDLE_VALUE);
  // The last error is read straight after the failed open, before another system call can replace
  // it.
  const int32_t expected = static_cast<int32_t>(GetLastError());
  EXPECT_NE(expected, 0);
  char buffer[2];
  uint32_t count = 0;
  // Read and Write each return the error of the failed open, and the status keeps it afterwards.
  EXPECT_EQ(invalid.Read(buffer, 2, &count), expected);
  EXPECT_EQ(invalid.Write("x", 1, &count), expected);
  EXPECT_EQ(invalid.GetStatus(), expected);
}

}  // namespace
