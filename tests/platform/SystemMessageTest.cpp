// FormatMessageW and LocalFree for the system's error texts.
#include <gtest/gtest.h>
#include <string>
#include "platform/Win32.h"
#include "tests/platform/PlatformTestSupport.h"
#include "tests/support/TestSupport.h"

namespace {

using vexa::test::WString;

// Asks FormatMessageW for system error texts in both ways it can deliver them, a buffer it
// allocates itself and one the caller supplies. SystemText covers the first way and releases the
// block with LocalFree, so the tests built on it also check that release. The other tests cover a
// caller's buffer that is just large enough or one character short, a code without a text, and a
// pointer LocalFree does not own.
constexpr DWORD kFromSystem = FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_IGNORE_INSERTS | FORMAT_MESSAGE_FROM_SYSTEM;
constexpr DWORD kNeutralLanguage = 0x400;

// The text through a buffer of the system's allocation, released as the runtime releases it.
WString SystemText(DWORD code, DWORD* length) {
  // With FORMAT_MESSAGE_ALLOCATE_BUFFER the function stores a pointer through its buffer argument,
  // which is why the address of this variable is passed under a cast. It stays null if no text is
  // produced, and the result is then empty.
  WCHAR* buffer = nullptr;
  *length = FormatMessageW(kFromSystem, nullptr, code, kNeutralLanguage, reinterpret_cast<LPWSTR>(&buffer), 0, nullptr);
  WString text = buffer != nullptr ? WString(buffer) : WString();
  // LocalFree returns null on success and also for a null pointer, so this check holds whether or
  // not a text was allocated. The text has been copied by now and does not depend on the block.
  EXPECT_EQ(LocalFree(buffer), nullptr);
  return text;
}

struct MessageCase {
  DWORD code;
  const wchar16* windowsText;
};

// The English texts of Windows; Wine words its own.
const MessageCase kMessages[] = {
    {0, W16("The operation completed successfully.\r\n")},
    {2, W16("The system cannot find the file specified.\r\n")},
    {3, W16("The system cannot find the path specified.\r\n")},
    {5, W16("Access is denied.\r\n")},
    {6, W16("The handle is invalid.\r\n")},
    {8, W16("Not enough memory resources are available to process this command.\r\n")},
    {18, W16("There are no more files.\r\n")},
    {32, W16("The process cannot access the file because it is being used by another process.\r\n")},
    {33, W16("The process cannot access the file because another process has locked a portion of the file.\r\n")},
    {38, W16("Reached the end of the file.\r\n")},
    {80, W16("The file exists.\r\n")},
    {87, W16("The parameter is incorrect.\r\n")},
    {112, W16("There is not enough space on the disk.\r\n")},
    {122, W16("The data area passed to a system call is too small.\r\n")},
    {123, W16("The filename, directory name, or volume label syntax is incorrect.\r\n")},
    {131, W16("An attempt was made to move the file pointer before the beginning of the file.\r\n")},
    {145, W16("The directory is not empty.\r\n")},
    {183, W16("Cannot create a file when that file already exists.\r\n")},
    {206, W16("The filename or extension is too long.\r\n")},
    {267, W16("The directory name is invalid.\r\n")},
};

TEST(SystemMessage, EveryLayerCodeHasItsTextWithALineEnd) {
  for (const MessageCase& c : kMessages) {
    SCOPED_TRACE(c.code);
    DWORD length = 0;
    const WString text = SystemText(c.code, &length);
    // Requires at least one character before the line end. It also has to stop the test here, as
    // the subtraction below would wrap around for a text shorter than two characters.
    ASSERT_GE(text.size(), 3u);
    EXPECT_EQ(length, text.size());
    EXPECT_EQ(text.substr(text.size() - 2), WString(W16("\r\n")));
    // The length and line end are required everywhere; only the wording is left unchecked on Wine.
    if (!vexa::test::RunningOnWine()) {
      EXPECT_EQ(vexa::test::ToUtf8(text), vexa::test::ToUtf8(c.windowsText));
    }
  }
}

TEST(SystemMessage, CallerBufferMustHoldTheWholeText) {
  DWORD length = 0;
  const WString expected = SystemText(ERROR_FILE_NOT_FOUND, &length);
  WCHAR exact[512];
  // Leaves room for the terminator in the array, since the next call passes length + 1 as the
  // size.
  ASSERT_LT(length, 512u);
  // The size counts the terminator but the returned length does not. The English text of code 2
  // has 44 characters with its line end, so a size of 45 is just enough.
  EXPECT_EQ(FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, ERROR_FILE_NOT_FOUND,
                           kNeutralLanguage, exact, length + 1, nullptr),
            length);
  EXPECT_EQ(WString(exact), expected);
  SetLastError(0);
  // One character less, 44 in that example, leaves no room for the terminator. The call must fail
  // as a whole instead of returning a shortened text.
  EXPECT_EQ(FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, ERROR_FILE_NOT_FOUND,
                           kNeutralLanguage, exact, length, nullptr),
            0u);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
}

TEST(SystemMessage, UnknownCodeHasNoText) {
  // Null beforehand, so the last check shows that a failed call hands out no block that would need
  // releasing.
  WCHAR* buffer = nullptr;
  SetLastError(0);
  EXPECT_EQ(FormatMessageW(kFromSystem, nullptr, 99999, kNeutralLanguage, reinterpret_cast<LPWSTR>(&buffer), 0, nullptr), 0u);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MR_MID_NOT_FOUND));
  EXPECT_EQ(buffer, nullptr);
}

TEST(SystemMessage, LocalFreeRefusesWhatItDidNotHandOut) {
  EXPECT_EQ(LocalFree(nullptr), nullptr);
  // A local variable's address was never allocated by the system. LocalFree reports failure by
  // returning the pointer it was given, the reverse of the null that means success.
  int notABlock = 0;
  SetLastError(0);
  EXPECT_EQ(LocalFree(&notABlock), static_cast<HLOCAL>(&notABlock));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
}

}  // namespace
