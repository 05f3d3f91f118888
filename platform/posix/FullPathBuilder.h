#pragma once
// The absolute form of a Win32 path, computed from text alone as Windows computes it: the
// path is made absolute against the current directory (or the root of its drive), '/' becomes
// '\', runs of separators collapse, "." and ".." segments fold (never above the root),
// trailing dots of segments and trailing dots and spaces of the last segment are trimmed, a
// trailing separator is kept. Nothing on disk is looked at.
#include <string>
#include <string_view>

namespace vexa::posix {

// currentDirectory is absolute ("Z:\dir"). Returns false for an empty path.
bool BuildFullPath(std::u16string_view path, std::u16string_view currentDirectory,
                   std::u16string& fullPath);

inline bool IsPathSeparator(char16_t c) { return c == u'\\' || c == u'/'; }

// A name ending in a separator names a folder: file operations refuse it for anything else.
inline bool HasTrailingSeparator(const char16_t* path) {
  if (path == nullptr || path[0] == 0) return false;
  size_t length = 0;
  while (path[length] != 0) ++length;
  return IsPathSeparator(path[length - 1]);
}

}  // namespace vexa::posix
