// Share modes between handles of one process and of two processes.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "tests/platform/PlatformTestSupport.h"

namespace vexa::test {
namespace {

// Opens the same file or folder twice with chosen access and share modes and checks whether the
// second open succeeds or fails with ERROR_SHARING_VIOLATION. Tables drive the cases within one
// process; separate tests cover truncation and deletion while a handle is open. The last test puts
// the first handle into a helper process and steers it with two marker files, one that the helper
// is awaited to create and one that the test writes to let it finish.
constexpr DWORD R = GENERIC_READ, W = GENERIC_WRITE;
constexpr DWORD SR = FILE_SHARE_READ, SW = FILE_SHARE_WRITE, SD = FILE_SHARE_DELETE;

// One pair of opens in the order they are made. Where secondOpens is false, the tests also require
// ERROR_SHARING_VIOLATION, so a case that fails for another reason does not pass.
struct ShareCase {
  const char* what;
  DWORD firstAccess, firstShare, secondAccess, secondShare;
  bool secondOpens;
};

// The check runs both ways: each open's access must be allowed by the other's share mode. In the
// third case the first handle writes and shares everything the reader needs, yet the reader shares
// only reading, so the writer already present gets it refused. An access of 0 takes no part in the
// check on either side.
const ShareCase kShareCases[] = {
    {"readers that share reading", R, SR, R, SR, true},
    {"writer after a reader that does not share writing", R, SR, W, SR | SW, false},
    {"reader that does not share writing after a writer", W, SR | SW, R, SR, false},
    {"reader and writer that share both", W, SR | SW, R, SR | SW, true},
    {"reader after an exclusive reader", R, 0, R, SR, false},
    {"writer after a reader that shares writing", R, SR | SW, W, SR | SW, true},
    {"reader after an exclusive writer", W, 0, R, SR | SW, false},
    {"open without data access does not restrict", 0, 0, R, 0, true},
    {"open without data access is not restricted", R, 0, 0, 0, true},
    {"delete access needs shared deleting", R, SR, DELETE, SR | SW, false},
    {"delete access with shared deleting", R, SR | SD, DELETE, SR | SW, true},
    {"execute access counts as reading", R, 0, FILE_EXECUTE, 0, false},
    {"execute access after a writer that does not share reading", W, SW, FILE_EXECUTE, SR | SW, false},
    {"reader after an exclusive executer", FILE_EXECUTE, 0, R, SR, false},
};

TEST(ShareMode, SecondOpenOfOneProcessFollowsTheFirstOpensShareMode) {
  for (const ShareCase& c : kShareCases) {
    // A new folder and file for each case keep earlier handles from influencing the result.
    TempDir temp;
    temp.WriteFile(W16("f"), "data");
    const WString path = temp.Join(W16("f"));
    ScopedHandle first(OpenFile(path, c.firstAccess, c.firstShare, OPEN_EXISTING));
    ASSERT_TRUE(first.Valid()) << c.what;
    // Clearing the error first makes sure that the code checked below was set by the second open.
    SetLastError(0);
    ScopedHandle second(OpenFile(path, c.secondAccess, c.secondShare, OPEN_EXISTING));
    EXPECT_EQ(second.Valid(), c.secondOpens) << c.what;
    if (!c.secondOpens) {
      EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION)) << c.what;
      // With the first handle closed, the identical second open has to succeed. This shows that
      // the refusal came from that handle and that closing it drops its restrictions.
      first.Reset();
      ScopedHandle afterClose(OpenFile(path, c.secondAccess, c.secondShare, OPEN_EXISTING));
      EXPECT_TRUE(afterClose.Valid()) << c.what << ": the closed handle still restricts";
    }
  }
}

// Listing a folder is reading it: a handle that lists it and one that does not share reading
// exclude each other, as data access of a file does, whichever comes first; an open without
// data access (to name the folder) neither restricts a listing nor is restricted by one.
TEST(ShareMode, FolderListingIsReadAccessForSharing) {
  constexpr DWORD kAll = SR | SW | SD;
  const ShareCase cases[] = {
      {"listing after an open that does not share reading", R, SW | SD, FILE_LIST_DIRECTORY, kAll, false},
      {"open that does not share reading after a listing", FILE_LIST_DIRECTORY, kAll, R, SW | SD, false},
      {"listings that share everything", FILE_LIST_DIRECTORY, kAll, FILE_LIST_DIRECTORY, kAll, true},
      {"listing after an open without data access that shares nothing", 0, 0, FILE_LIST_DIRECTORY, kAll, true},
      {"open without data access after a listing that shares nothing", FILE_LIST_DIRECTORY, 0, 0, 0, true},
  };
  for (const ShareCase& c : cases) {
    TempDir temp;
    temp.MakeDir(W16("folder"));
    const WString path = temp.Join(W16("folder"));
    // CreateFileW opens a folder only with FILE_FLAG_BACKUP_SEMANTICS; without it the open would
    // fail before share modes mattered.
    ScopedHandle first(OpenFile(path, c.firstAccess, c.firstShare, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS));
    ASSERT_TRUE(first.Valid()) << c.what << ": " << GetLastError();
    SetLastError(0);
    ScopedHandle second(OpenFile(path, c.secondAccess, c.secondShare, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS));
    EXPECT_EQ(second.Valid(), c.secondOpens) << c.what;
    if (!c.secondOpens) EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION)) << c.what;
  }
}

TEST(ShareMode, RefusedOpenLeavesTheFileAlone) {
  TempDir temp;
  temp.WriteFile(W16("f"), "precious");
  const WString path = temp.Join(W16("f"));
  // Shares reading only, so both write opens below conflict with it.
  ScopedHandle holder(OpenFile(path, R, SR, OPEN_EXISTING));
  ASSERT_TRUE(holder.Valid());
  // Both dispositions empty an existing file on success. The share check therefore has to come
  // before the truncation, or a refused open would already have destroyed the content.
  for (DWORD disposition : {CREATE_ALWAYS, TRUNCATE_EXISTING}) {
    ScopedHandle truncating(OpenFile(path, W, SR | SW, disposition));
    EXPECT_FALSE(truncating.Valid());
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
  }
  EXPECT_EQ(ReadAll(holder.Get()), "precious");
}

TEST(ShareMode, DeletingNeedsEveryHandleToShareDeleting) {
  TempDir temp;
  temp.WriteFile(W16("f"), "x");
  const WString path = temp.Join(W16("f"));
  {
    // Shares reading and writing but not deleting, which is enough to block DeleteFileW. The inner
    // block closes this handle before the deletion is tried again.
    ScopedHandle reader(OpenFile(path, R, SR | SW, OPEN_EXISTING));
    SetLastError(0);
    EXPECT_FALSE(DeleteFileW(path.c_str()));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
  }
  EXPECT_TRUE(temp.Exists(W16("f")));
  EXPECT_TRUE(DeleteFileW(path.c_str())) << GetLastError();
  EXPECT_FALSE(temp.Exists(W16("f")));
}

// Waits up to ten seconds for a file to appear.
bool AwaitFile(const TempDir& temp, const WString& name) {
  // 1000 rounds of 10 ms make up the ten seconds; the file is looked for before each sleep, so one
  // that already exists costs no wait.
  for (int i = 0; i < 1000; ++i) {
    if (temp.Exists(name)) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

// The helper receives the file to hold, the marker that says it is ready and the marker that lets
// it go. The order matters: opens are tried only after the first marker appears, and the refused
// open is repeated only after the helper has exited.
TEST(ShareMode, WriterInAnotherProcessRefusesReadersThatDoNotShareWriting) {
  TempDir temp;
  temp.WriteFile(W16("held.txt"), "held");
  const WString path = temp.Join(W16("held.txt"));
  ProgramProcess holder;
  ASSERT_TRUE(holder.Start("share_holder", {ToUtf8(path), ToUtf8(temp.Join(W16("ready"))),
                                            ToUtf8(temp.Join(W16("release")))}));
  // Without this wait the opens below could run before the helper holds the file and succeed by
  // accident.
  ASSERT_TRUE(AwaitFile(temp, W16("ready")));

  SetLastError(0);
  ScopedHandle refused(OpenFile(path, GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING));
  EXPECT_FALSE(refused.Valid());
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
  {
    // Differs from the refused open only in also sharing writing, which is what the helper's write
    // access requires.
    ScopedHandle sharing(OpenFile(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, OPEN_EXISTING));
    EXPECT_TRUE(sharing.Valid()) << GetLastError();
  }

  // The marker's existence is the signal, so its content stays empty. It must be written before
  // Wait, as the helper holds the file until then.
  temp.WriteFile(W16("release"), "");
  EXPECT_EQ(holder.Wait(), 0);
  ScopedHandle afterExit(OpenFile(path, GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING));
  EXPECT_TRUE(afterExit.Valid()) << GetLastError();
}

}  // namespace
}  // namespace vexa::test
