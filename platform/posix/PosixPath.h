#pragma once
// The seam between Win32 paths and POSIX paths inside the native layer.
// Drive Z: is the POSIX root "/"; no other drive exists. Names map between POSIX bytes
// and UTF-16 so that every name round-trips (conversions/NameMapping.h).

#include <sys/stat.h>

#include <string>
#include <string_view>
#include "conversions/NameMapping.h"
#include "platform/posix/Win32Types.h"

namespace vexa::posix {

using conversions::AppendPosixNameAsWide;
using conversions::PosixNameToWide;
using conversions::WideNameToPosix;

// Resolves a Win32 path of any form (relative, rooted, drive-relative, Z:\..., /posix) to the
// POSIX path it names: made absolute against the current directory, "." and ".." folded,
// every component matched exactly first and case-insensitively when it does not exist as
// given. Returns ERROR_SUCCESS or the Win32 error Windows gives for the path
// (ERROR_PATH_NOT_FOUND for another drive or a missing folder on the way,
// ERROR_INVALID_NAME, ERROR_FILENAME_EXCED_RANGE). The last component need not exist.
// A path too long for one system call comes back standing on an anchor (PathAnchors.h),
// valid for this thread's next calls; an object that keeps it takes KeepPathAnchor.
DWORD ResolvePath(const WCHAR* path, std::string& posixPath);
// The same, for callers that stat the entry next: the look-up that finds it is a statx of
// kEntryStatxMask following links, into followed. followed->stx_mask is 0 when that statx
// found nothing (a missing entry, a link that leads nowhere, or a name matched by case).
DWORD ResolvePath(const WCHAR* path, std::string& posixPath, struct statx* followed);
// The POSIX path of path as it is written, with no look-up (no case matching): for a caller
// that tries to open it at once and resolves it with ResolvePath only when that fails.
DWORD ResolvePathAsWritten(const WCHAR* path, std::string& posixPath);

// The last component of a POSIX path (all of it when it holds no '/').
inline std::string_view LastComponent(const std::string& path) {
  const size_t slash = path.rfind('/');
  return std::string_view(path).substr(slash == std::string::npos ? 0 : slash + 1);
}

// The sector size of the volume that holds an existing POSIX path: the unit of transfers on
// handles opened with FILE_FLAG_NO_BUFFERING, and what GetDiskFreeSpaceW reports as bytes per
// sector. Both must agree.
DWORD SectorSizeFor(const std::string& posixPath);

// Maps the current errno to the Win32 error code Windows gives in the same situation.
DWORD ErrnoToWin32(int error);

}  // namespace vexa::posix
