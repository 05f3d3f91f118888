/*
 * Maps a Win32 error code to a fixed English text by searching a constant table from the top. The
 * table is never written after it is built, so threads may look up codes at the same time without
 * a lock. SystemMessageText returns a pointer to the table's own literal rather than a copy, and
 * FormatMessageW measures and copies the text from there. A code that is not listed yields null,
 * which FormatMessageW turns into ERROR_MR_MID_NOT_FOUND.
 */
#include "platform/posix/MessageTexts.h"

#include <algorithm>
#include <iterator>
#include "platform/posix/Win32System.h"
#include "platform/posix/Win32Volumes.h"

namespace vexa::posix {
namespace {

// One table row; text points to a string literal, which has static storage, so nothing owns or
// frees it.
struct Message {
  DWORD code;
  const WCHAR* text;
};

// Each text carries its own "\r\n", because FormatMessageW copies it unchanged and counts those
// two units: "Access is denied.\r\n" is 17 + 2 = 19 units, so a caller's buffer needs 20. Inserts
// such as %1 are also delivered as written. Rows may stand in any order, but a code listed twice
// would only ever show its first text.
const Message kMessages[] = {
    {ERROR_SUCCESS, u"The operation completed successfully.\r\n"},
    {ERROR_INVALID_FUNCTION, u"Incorrect function.\r\n"},
    {ERROR_FILE_NOT_FOUND, u"The system cannot find the file specified.\r\n"},
    {ERROR_PATH_NOT_FOUND, u"The system cannot find the path specified.\r\n"},
    {ERROR_TOO_MANY_OPEN_FILES, u"The system cannot open the file.\r\n"},
    {ERROR_ACCESS_DENIED, u"Access is denied.\r\n"},
    {ERROR_INVALID_HANDLE, u"The handle is invalid.\r\n"},
    {ERROR_NOT_ENOUGH_MEMORY, u"Not enough memory resources are available to process this command.\r\n"},
    {ERROR_INVALID_DRIVE, u"The system cannot find the drive specified.\r\n"},
    {ERROR_CURRENT_DIRECTORY, u"The directory cannot be removed.\r\n"},
    {ERROR_NOT_SAME_DEVICE, u"The system cannot move the file to a different disk drive.\r\n"},
    {ERROR_NO_MORE_FILES, u"There are no more files.\r\n"},
    {ERROR_WRITE_PROTECT, u"The media is write protected.\r\n"},
    {ERROR_NOT_READY, u"The device is not ready.\r\n"},
    {ERROR_SEEK, u"The drive cannot locate a specific area or track on the disk.\r\n"},
    {ERROR_WRITE_FAULT, u"The system cannot write to the specified device.\r\n"},
    {ERROR_READ_FAULT, u"The system cannot read from the specified device.\r\n"},
    {ERROR_GEN_FAILURE, u"A device attached to the system is not functioning.\r\n"},
    {ERROR_SHARING_VIOLATION, u"The process cannot access the file because it is being used by another process.\r\n"},
    {ERROR_LOCK_VIOLATION,
     u"The process cannot access the file because another process has locked a portion of the file.\r\n"},
    {ERROR_BAD_LENGTH, u"The program issued a command but the command length is incorrect.\r\n"},
    {ERROR_HANDLE_EOF, u"Reached the end of the file.\r\n"},
    {ERROR_HANDLE_DISK_FULL, u"The disk is full.\r\n"},
    {ERROR_NOT_SUPPORTED, u"The request is not supported.\r\n"},
    {ERROR_FILE_EXISTS, u"The file exists.\r\n"},
    {ERROR_INVALID_PARAMETER, u"The parameter is incorrect.\r\n"},
    {ERROR_BROKEN_PIPE, u"The pipe has been ended.\r\n"},
    {ERROR_BUFFER_OVERFLOW, u"The file name is too long.\r\n"},
    {ERROR_DISK_FULL, u"There is not enough space on the disk.\r\n"},
    {ERROR_CALL_NOT_IMPLEMENTED, u"This function is not supported on this system.\r\n"},
    {ERROR_INSUFFICIENT_BUFFER, u"The data area passed to a system call is too small.\r\n"},
    {ERROR_INVALID_NAME, u"The filename, directory name, or volume label syntax is incorrect.\r\n"},
    {ERROR_NEGATIVE_SEEK, u"An attempt was made to move the file pointer before the beginning of the file.\r\n"},
    {ERROR_DIR_NOT_ROOT, u"The directory is not a subdirectory of the root directory.\r\n"},
    {ERROR_DIR_NOT_EMPTY, u"The directory is not empty.\r\n"},
    {ERROR_BAD_PATHNAME, u"The specified path is invalid.\r\n"},
    {ERROR_BUSY, u"The requested resource is in use.\r\n"},
    {ERROR_ALREADY_EXISTS, u"Cannot create a file when that file already exists.\r\n"},
    {ERROR_FILENAME_EXCED_RANGE, u"The filename or extension is too long.\r\n"},
    {ERROR_FILE_TOO_LARGE, u"The file size exceeds the limit allowed and cannot be saved.\r\n"},
    {ERROR_DIRECTORY, u"The directory name is invalid.\r\n"},
    {ERROR_MR_MID_NOT_FOUND,
     u"The system cannot find message text for message number 0x%1 in the message file for %2.\r\n"},
    {ERROR_NOACCESS, u"Invalid access to memory location.\r\n"},
    {ERROR_NO_UNICODE_TRANSLATION, u"No mapping for the Unicode character exists in the target multi-byte code page.\r\n"},
    {ERROR_INVALID_USER_BUFFER, u"The supplied user buffer is not valid for the requested operation.\r\n"},
    {ERROR_CANT_RESOLVE_FILENAME, u"The name of the file cannot be resolved by the system.\r\n"},
};

}  // namespace

// The caller must neither change nor free the result. ERROR_SUCCESS has a row too, so that code
// gives a text and not null.
const WCHAR* SystemMessageText(DWORD code) {
  // The scan compares whole codes, so a value such as an HRESULT that wraps an error code finds no
  // row.
  const auto found =
      std::find_if(std::begin(kMessages), std::end(kMessages), [code](const Message& m) { return m.code == code; });
  return found != std::end(kMessages) ? found->text : nullptr;
}

}  // namespace vexa::posix
