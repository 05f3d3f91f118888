#pragma once
// Free functions that take paths apart and put them together, turn them into absolute or
// short form, and ask the system about folders and volumes. Paths come in as NUL-terminated
// wide C strings and go out as CBasicString; both separators are read, backslashes written.
// No state is kept between calls.

#include <cstdint>
#include "portable/CBasicString.h"

// Fixed texts and buffer sizes of the path functions (in characters).
constexpr const wchar16* kDefaultRoot = W16("C:\\");
constexpr int32_t kFullPathBufferChars = 1040;      // offered to the system; one more allocated
constexpr int32_t kTempPathBufferChars = 1040;      // one less offered to the system
constexpr int32_t kSpecialFolderBufferChars = 1040;
constexpr int32_t kShortPathFirstChars = 40;        // doubled until the short form fits
constexpr int32_t kWorkingDirectoryStepChars = 256; // the working-directory buffer grows by this
constexpr int32_t kVolumeNameBufferChars = 255;     // volume and file-system names

// Largest file sizes by file system.
constexpr uint64_t kMaxFileSizeDefault = 0x7FFFFFFFull;
constexpr uint64_t kMaxFileSizeNtfs = 0x7FFFFFFFFFFFFFFFull;
constexpr uint64_t kMaxFileSizeFat32 = 0xFFFFFFFFull;

// Folders that GetSystemFolderPath knows.
enum PortableFolderKind : int32_t {
  PORTABLE_FOLDER_TEMP = 0,       // the temporary-files folder
  PORTABLE_FOLDER_DOCUMENTS = 1,  // the user's documents folder (shell special folder 5)
  PORTABLE_FOLDER_ROOT = 2,       // "\\", the root of the current drive
};

// ---- Character tests (on the first character of p) ----
bool IsPathSeparator(const wchar16* p);  // '\\' or '/'; false for null
bool IsDriveColon(const wchar16* p);     // ':'; false for null
bool IsDriveLetter(const wchar16* p);    // ASCII letter; true for an empty string, false for null

// ---- Components ----
// Components are cut at separators and after a drive colon ('C:\\dir\\file' -> 'C:', 'dir',
// 'file'); a trailing separator starts no further component; doubled separators make empty ones.

// The first character of component n; path for n <= 0; null when there are n or fewer.
const wchar16* SkipPathComponents(const wchar16* path, int32_t n);
// Number of components; 0 for an empty or null path.
int32_t CountPathComponents(const wchar16* path);
// The text from component n to the end; empty when there is no component n.
CBasicString GetPathTail(const wchar16* path, int32_t n);
// Component n alone; for n = 0 a bare drive is completed to its root.
CBasicString GetPathComponent(const wchar16* path, int32_t n);
// path without all of its trailing separators; empty for null.
CBasicString StripTrailingSeparators(const wchar16* path);
// path, with a backslash appended when it is a bare drive ('C:'); empty for null.
CBasicString CompleteDriveRoot(const wchar16* path);
// path without its last levels components, trailing separators stripped, bare drive completed.
CBasicString GetParentPath(const wchar16* path, int32_t levels);
// Joins count wide C strings (further arguments, null = empty) with single backslashes;
// rooted nonzero makes the result rooted.
CBasicString ComposePath(int32_t rooted, int32_t count, ...);

// ---- Whole-path questions to the system ----
// Absolute form, trailing separators stripped, bare drive completed; path unchanged when the
// system fails or the result needs 1040 characters or more; empty for null or empty. A
// verbatim path ("\\?\...") is returned as it is: it names exactly one entry, and the
// system's path rules (which trim trailing dots and spaces) would make it name another.
CBasicString GetFullPath(const wchar16* path);
// The absolute form at any length, as the system computes it, with trailing separators
// stripped (a drive root keeps its own); empty for null or empty or when the system fails.
CBasicString GetAbsolutePath(const wchar16* path);
// True for a verbatim path: "\\?\" and a path the system takes as written, at any length.
bool IsVerbatimPath(const wchar16* path);
// The verbatim form of an absolute path: "\\?\C:\dir" for "C:\dir", "\\?\UNC\server\share"
// for "\\server\share"; any other path (verbatim, device or relative) unchanged.
CBasicString GetVerbatimPath(const wchar16* absolutePath);
// Short (8.3) form; empty for null or when the system fails.
CBasicString GetShortPath(const wchar16* path);
CBasicString GetDefaultRoot();
bool SetWorkingDirectory(const wchar16* path);
bool GetWorkingDirectory(int32_t size, wchar16* buffer);
// Grows out as needed; on false the caller does not use out.
bool GetWorkingDirectory(CBasicString& out);
// The temporary-files folder as the system gives it; out unchanged on failure.
bool GetTempDirectory(CBasicString& out);
// The temporary-files folder ending in a backslash; "C:\\" when the system gives none.
CBasicString GetTempDirectoryWithSeparator();
// A name for a new file in folder from the C runtime; empty when none can be made.
CBasicString MakeTempName(const wchar16* folder, const wchar16* prefix);
// Shell special folder csidl; out unchanged on failure.
bool GetSpecialFolderPath(CBasicString& out, int32_t csidl);
// The folder of a PortableFolderKind; false and out unchanged for any other kind.
bool GetSystemFolderPath(int32_t kind, CBasicString& out);
// Free bytes available to the caller on the volume of path; 0 on failure.
uint64_t GetDiskFreeBytes(const wchar16* path);
// The system's drive type of the root made of path's first two characters and a backslash.
uint32_t GetPathDriveType(const wchar16* path);
// Nonzero when the volume of path could be asked; maxSize gets its largest file size
// (0xFFFFFFFF is left there on failure).
int32_t GetMaxFileSize(const wchar16* path, uint64_t& maxSize);
