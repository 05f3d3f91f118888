// Named pipes, sockets and devices (native build only): opening one never waits, and its
// handle says what it is.
#if !defined(_WIN32)
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>

#include "tests/platform/PlatformTestSupport.h"

namespace vexa::test {
namespace {

// Places a pipe, a socket and a self-referring link in a temporary folder with POSIX calls, then
// looks at them through the Win32 functions. The pipe and the null device open and report their
// type, the socket is found by a search but refuses to open, and the link is neither found nor
// opened. Each test builds its own folder, so none depends on another's entries.
TEST(PosixNonRegularFiles, APipeWithoutWriterOpensAtOnceAndSaysItIsAPipe) {
  TempDir temp;
  ASSERT_EQ(mkfifo(temp.Native(W16("fifo")).c_str(), 0644), 0);
  ScopedHandle pipe(OpenFile(temp.Join(W16("fifo")), GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING));
  ASSERT_TRUE(pipe.Valid()) << GetLastError();
  EXPECT_EQ(GetFileType(pipe.Get()), static_cast<DWORD>(FILE_TYPE_PIPE));
  char byte;
  // Starts at 1 so that the 0 expected below can only come from ReadFile storing its count.
  DWORD read = 1;
  ReadFile(pipe.Get(), &byte, 1, &read, nullptr);  // no writer: nothing, at once
  EXPECT_EQ(read, 0u);

  // The Z: path reaches the POSIX root, so this names /dev/null, a character device rather than a
  // pipe.
  ScopedHandle device(OpenFile(W16("Z:\\dev\\null"), GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING));
  ASSERT_TRUE(device.Valid()) << GetLastError();
  EXPECT_EQ(GetFileType(device.Get()), static_cast<DWORD>(FILE_TYPE_CHAR));
}

TEST(PosixNonRegularFiles, ASocketIsListedAsAnEmptyFileAndCannotBeOpened) {
  TempDir temp;
  const int sock = socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(sock, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::string path = temp.Native(W16("sock")).string();
  // Copying at most one byte less than the array into a zeroed structure keeps the path
  // terminated.
  std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
  // It is bind that creates the folder entry; the socket call alone leaves nothing to find.
  ASSERT_EQ(bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  WIN32_FIND_DATAW data;
  const HANDLE search = FindFirstFileW(temp.Join(W16("sock")).c_str(), &data);
  ASSERT_NE(search, INVALID_HANDLE_VALUE);
  FindClose(search);
  EXPECT_EQ(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY, 0u);
  EXPECT_EQ(data.nFileSizeLow, 0u);
  ScopedHandle file(OpenFile(temp.Join(W16("sock")), GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING));
  EXPECT_FALSE(file.Valid());
  close(sock);
}

TEST(PosixNonRegularFiles, ALinkToItselfHasNoAttributesAndIsNotListed) {
  TempDir temp;
  // The relative target resolves to the link itself, so following it never reaches a file. That
  // gives its own error, unlike a link whose target is missing, which reports
  // ERROR_FILE_NOT_FOUND.
  ASSERT_EQ(symlink("self", temp.Native(W16("self")).c_str()), 0);
  EXPECT_EQ(GetFileAttributesW(temp.Join(W16("self")).c_str()), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_CANT_RESOLVE_FILENAME));
  WIN32_FIND_DATAW data;
  EXPECT_EQ(FindFirstFileW(temp.Join(W16("self")).c_str(), &data), INVALID_HANDLE_VALUE);
  // The pattern s* matches neither "." nor "..", so with the link left out the search has no
  // result at all and must fail instead of returning a first entry.
  EXPECT_EQ(FindFirstFileW(temp.Join(W16("s*")).c_str(), &data), INVALID_HANDLE_VALUE);
  EXPECT_FALSE(ScopedHandle(OpenFile(temp.Join(W16("self")), GENERIC_READ, FILE_SHARE_READ,
                                     OPEN_EXISTING)).Valid());
}

}  // namespace
}  // namespace vexa::test
#endif
