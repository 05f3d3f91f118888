/*
 * Lets code written against the Win32 API compile where the Windows SDK headers are absent, by
 * supplying the types, records and numeric constants such code names. Nothing is implemented here:
 * the error-code pair at the end is only declared. Callers fill or read the records in place, so
 * member order, widths and padding are part of the contract, as are the numeric values.
 */
#pragma once
// Win32 base types, records and constants for the native build, with the widths and
// layouts that Windows documents. Functions live in the area headers beside this one.

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <cerrno>
#include "platform/WideChar.h"

#define WINAPI
#define CALLBACK

typedef int BOOL;
typedef int INT;
typedef unsigned int UINT;
typedef uint8_t BYTE;
typedef uint16_t WORD;
typedef uint32_t DWORD;
// Fixed at 32 bits because long is 64 bits wide on common 64-bit POSIX systems, which would change
// the layout of every record holding a LONG.
typedef int32_t LONG;
typedef uint32_t ULONG;
typedef int64_t LONGLONG;
typedef uint64_t ULONGLONG;
typedef uintptr_t DWORD_PTR;
// Pointer-sized, unlike DWORD, so an address survives a round trip through it on 64-bit builds.
typedef uintptr_t ULONG_PTR;
typedef size_t SIZE_T;
typedef WORD LANGID;
// Signed, so that failure codes, which have the top bit set, compare below zero.
typedef LONG HRESULT;
typedef wchar16 WCHAR;
typedef WCHAR* LPWSTR;
typedef const WCHAR* LPCWSTR;
typedef char* LPSTR;
typedef const char* LPCSTR;
typedef void* LPVOID;
typedef const void* LPCVOID;
typedef void* HANDLE;
typedef HANDLE* PHANDLE;
typedef void* HWND;
typedef void* HLOCAL;
typedef void* HMODULE;
typedef void* HINSTANCE;
typedef BOOL* LPBOOL;
typedef DWORD* LPDWORD;
typedef DWORD* PDWORD;
typedef LONG* PLONG;
typedef WORD* LPWORD;
typedef int errno_t;
typedef int64_t __time64_t;

#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif
#define MAX_PATH 260

// The -1 is widened to pointer size before the cast, so every bit of the handle is set. It differs
// from null, so a test against nullptr does not catch it.
#define INVALID_HANDLE_VALUE (reinterpret_cast<HANDLE>(static_cast<intptr_t>(-1)))
#define INVALID_FILE_ATTRIBUTES (static_cast<DWORD>(0xFFFFFFFF))
// Also a possible low half of a valid position, so this result means failure only when
// GetLastError reports an error as well.
#define INVALID_SET_FILE_POINTER (static_cast<DWORD>(0xFFFFFFFF))
#define INVALID_FILE_SIZE (static_cast<DWORD>(0xFFFFFFFF))

// A 64-bit count of 100-nanosecond steps since 1601 in two halves: high * 2^32 + low. The halves
// need only 4-byte alignment, so join them by value; a pointer to this record may be misaligned
// for a 64-bit integer.
struct FILETIME {
  DWORD dwLowDateTime;
  DWORD dwHighDateTime;
};
typedef FILETIME* LPFILETIME;
typedef const FILETIME* LPCFILETIME;

struct SYSTEMTIME {
  WORD wYear;
  WORD wMonth;
  WORD wDayOfWeek;
  WORD wDay;
  WORD wHour;
  WORD wMinute;
  WORD wSecond;
  WORD wMilliseconds;
};
typedef SYSTEMTIME* LPSYSTEMTIME;

// The halves overlay QuadPart with the low one first, which matches only on little-endian
// machines: a QuadPart of 0x100000002 reads as HighPart 1 and LowPart 2. HighPart is signed so
// that it carries the sign of negative values.
union LARGE_INTEGER {
  struct {
    DWORD LowPart;
    LONG HighPart;
  } u;
  LONGLONG QuadPart;
};
union ULARGE_INTEGER {
  struct {
    DWORD LowPart;
    DWORD HighPart;
  } u;
  ULONGLONG QuadPart;
};
typedef ULARGE_INTEGER* PULARGE_INTEGER;

struct SECURITY_ATTRIBUTES {
  DWORD nLength;
  LPVOID lpSecurityDescriptor;
  BOOL bInheritHandle;
};
typedef SECURITY_ATTRIBUTES* LPSECURITY_ATTRIBUTES;

struct OVERLAPPED {
  ULONG_PTR Internal;
  ULONG_PTR InternalHigh;
  DWORD Offset;
  DWORD OffsetHigh;
  HANDLE hEvent;
};
typedef OVERLAPPED* LPOVERLAPPED;

struct WIN32_FIND_DATAW {
  DWORD dwFileAttributes;
  FILETIME ftCreationTime;
  FILETIME ftLastAccessTime;
  FILETIME ftLastWriteTime;
  // The high half comes first here, so this pair cannot be overlaid with ULARGE_INTEGER. A size of
  // 5 GiB is high 1, low 0x40000000.
  DWORD nFileSizeHigh;
  DWORD nFileSizeLow;
  DWORD dwReserved0;
  DWORD dwReserved1;
  // The size includes the NUL, leaving 259 units for the name.
  WCHAR cFileName[MAX_PATH];
  WCHAR cAlternateFileName[14];
};
typedef WIN32_FIND_DATAW* LPWIN32_FIND_DATAW;

struct BY_HANDLE_FILE_INFORMATION {
  DWORD dwFileAttributes;
  FILETIME ftCreationTime;
  FILETIME ftLastAccessTime;
  FILETIME ftLastWriteTime;
  DWORD dwVolumeSerialNumber;
  DWORD nFileSizeHigh;
  DWORD nFileSizeLow;
  DWORD nNumberOfLinks;
  DWORD nFileIndexHigh;
  DWORD nFileIndexLow;
};
typedef BY_HANDLE_FILE_INFORMATION* LPBY_HANDLE_FILE_INFORMATION;

// What GetFileInformationByHandleEx reads; of its classes the layer has the folder listing.
enum FILE_INFO_BY_HANDLE_CLASS {
  FileIdBothDirectoryInfo = 10,
  FileIdBothDirectoryRestartInfo = 11,
};

// One entry of a folder listing read through the folder's handle; entries follow each other
// NextEntryOffset bytes apart (0 for the last one of a call).
struct FILE_ID_BOTH_DIR_INFO {
  // Counted from the start of this entry, not from the start of the buffer.
  DWORD NextEntryOffset;
  DWORD FileIndex;
  LARGE_INTEGER CreationTime;
  LARGE_INTEGER LastAccessTime;
  LARGE_INTEGER LastWriteTime;
  LARGE_INTEGER ChangeTime;
  LARGE_INTEGER EndOfFile;
  LARGE_INTEGER AllocationSize;
  DWORD FileAttributes;
  DWORD FileNameLength;  // in bytes, without a NUL
  DWORD EaSize;
  char ShortNameLength;  // in bytes
  WCHAR ShortName[12];
  LARGE_INTEGER FileId;
  // Only the first unit is declared; the name runs on past the record for FileNameLength bytes. It
  // starts at offset 104, so a five-character name (10 bytes) ends at 114. Use that offset for
  // size arithmetic, because sizeof also counts this unit and tail padding.
  WCHAR FileName[1];
};

// What GetFinalPathNameByHandleW writes: the normalized or the opened name, with a drive letter.
#define FILE_NAME_NORMALIZED 0x0u
#define FILE_NAME_OPENED 0x8u
// Zero, like FILE_NAME_NORMALIZED, so neither can be detected with a bit test; they are what holds
// when no other bit is set.
#define VOLUME_NAME_DOS 0x0u

// Access rights, sharing, dispositions, flags and attributes.
#define GENERIC_READ 0x80000000u
#define GENERIC_WRITE 0x40000000u
#define GENERIC_EXECUTE 0x20000000u
#define GENERIC_ALL 0x10000000u
#define DELETE 0x00010000u
#define FILE_READ_DATA 0x00000001u
// Same bit as FILE_READ_DATA: the kind of object opened decides which meaning applies.
#define FILE_LIST_DIRECTORY 0x00000001u
#define FILE_WRITE_DATA 0x00000002u
#define FILE_APPEND_DATA 0x00000004u
#define FILE_EXECUTE 0x00000020u

#define FILE_SHARE_READ 0x00000001u
#define FILE_SHARE_WRITE 0x00000002u
#define FILE_SHARE_DELETE 0x00000004u

// Dispositions are consecutive numbers, not bits: CREATE_NEW | CREATE_ALWAYS would be 3, which is
// OPEN_EXISTING. Compare them with ==.
#define CREATE_NEW 1u
#define CREATE_ALWAYS 2u
#define OPEN_EXISTING 3u
#define OPEN_ALWAYS 4u
#define TRUNCATE_EXISTING 5u

#define FILE_ATTRIBUTE_READONLY 0x00000001u
#define FILE_ATTRIBUTE_HIDDEN 0x00000002u
#define FILE_ATTRIBUTE_SYSTEM 0x00000004u
#define FILE_ATTRIBUTE_DIRECTORY 0x00000010u
#define FILE_ATTRIBUTE_ARCHIVE 0x00000020u
// Meaningful only on its own; Windows ignores it when another attribute is set.
#define FILE_ATTRIBUTE_NORMAL 0x00000080u
#define FILE_ATTRIBUTE_TEMPORARY 0x00000100u
#define FILE_ATTRIBUTE_REPARSE_POINT 0x00000400u

// These flags use the high bits because CreateFileW takes them in one argument with the attributes
// above. Some equal GENERIC_ values, which belong to the separate access argument.
#define FILE_FLAG_WRITE_THROUGH 0x80000000u
#define FILE_FLAG_OVERLAPPED 0x40000000u
#define FILE_FLAG_NO_BUFFERING 0x20000000u
#define FILE_FLAG_RANDOM_ACCESS 0x10000000u
#define FILE_FLAG_SEQUENTIAL_SCAN 0x08000000u
#define FILE_FLAG_DELETE_ON_CLOSE 0x04000000u
// Windows requires this flag to open a folder as a handle.
#define FILE_FLAG_BACKUP_SEMANTICS 0x02000000u

// What GetFileType reports of a handle.
#define FILE_TYPE_UNKNOWN 0u
#define FILE_TYPE_DISK 1u
#define FILE_TYPE_CHAR 2u
#define FILE_TYPE_PIPE 3u

#define FILE_BEGIN 0u
#define FILE_CURRENT 1u
#define FILE_END 2u

// System error codes, as Windows numbers them.
#define ERROR_SUCCESS 0L
#define NO_ERROR 0L
#define ERROR_INVALID_FUNCTION 1L
#define ERROR_FILE_NOT_FOUND 2L
#define ERROR_PATH_NOT_FOUND 3L
#define ERROR_TOO_MANY_OPEN_FILES 4L
#define ERROR_ACCESS_DENIED 5L
#define ERROR_INVALID_HANDLE 6L
#define ERROR_NOT_ENOUGH_MEMORY 8L
#define ERROR_INVALID_DRIVE 15L
#define ERROR_CURRENT_DIRECTORY 16L
#define ERROR_NOT_SAME_DEVICE 17L
#define ERROR_NO_MORE_FILES 18L
// Out of numeric order: the list is not sorted throughout, so search by name before adding a code.
#define ERROR_MORE_DATA 234L
#define ERROR_WRITE_PROTECT 19L
#define ERROR_NOT_READY 21L
#define ERROR_SEEK 25L
#define ERROR_WRITE_FAULT 29L
#define ERROR_READ_FAULT 30L
#define ERROR_GEN_FAILURE 31L
#define ERROR_SHARING_VIOLATION 32L
#define ERROR_LOCK_VIOLATION 33L
#define ERROR_HANDLE_EOF 38L
#define ERROR_HANDLE_DISK_FULL 39L
#define ERROR_NOT_SUPPORTED 50L
#define ERROR_FILE_EXISTS 80L
#define ERROR_INVALID_PARAMETER 87L
#define ERROR_BROKEN_PIPE 109L
#define ERROR_BUFFER_OVERFLOW 111L
#define ERROR_DISK_FULL 112L
#define ERROR_CALL_NOT_IMPLEMENTED 120L
#define ERROR_INSUFFICIENT_BUFFER 122L
#define ERROR_INVALID_NAME 123L
#define ERROR_INVALID_LEVEL 124L
#define ERROR_NEGATIVE_SEEK 131L
#define ERROR_DIR_NOT_EMPTY 145L
#define ERROR_BUSY 170L
#define ERROR_ALREADY_EXISTS 183L
#define ERROR_FILENAME_EXCED_RANGE 206L
#define ERROR_FILE_TOO_LARGE 223L
#define ERROR_DIRECTORY 267L
#define ERROR_NOACCESS 998L
#define ERROR_NO_UNICODE_TRANSLATION 1113L
#define ERROR_INVALID_USER_BUFFER 1784L
#define ERROR_CANT_RESOLVE_FILENAME 1921L

DWORD WINAPI GetLastError();
void WINAPI SetLastError(DWORD code);
