// Taking paths apart: character tests, components, trailing separators, bare drives and
// parents. Pure string work; the C runtime only duplicates paths.
#include "portable/PathHelpers.h"

#include <cstdlib>
#include "platform/Win32.h"

bool IsPathSeparator(const wchar16* p) { return p != nullptr && (*p == W16('\\') || *p == W16('/')); }

bool IsDriveColon(const wchar16* p) { return p != nullptr && *p == W16(':'); }

bool IsDriveLetter(const wchar16* p) {
  if (p == nullptr) return false;
  if (*p == 0) return true;
  return (*p >= W16('a') && *p <= W16('z')) || (*p >= W16('A') && *p <= W16('Z'));
}

// For "C:\dir\file", n = 1 gives "dir\file", n = 2 gives "file" and n = 3 gives null.
const wchar16* SkipPathComponents(const wchar16* path, int32_t n) {
  if (n <= 0) return path;
  const wchar16* cursor = path;
  for (int32_t counter = 0; counter < n;) {
    // The cursor stands on the NUL only for an empty path: it has no further component.
    if (cursor == nullptr || *cursor == 0) return nullptr;
    const bool boundary = IsDriveColon(cursor) || IsPathSeparator(cursor);
    // A colon and the separator after it form one boundary; otherwise "C:\dir" would gain an empty
    // component.
    if (IsDriveColon(cursor) && IsPathSeparator(cursor + 1)) ++cursor;
    ++cursor;
    // Reaching the end comes before counting, so the separator in "dir\" opens no new component.
    if (*cursor == 0) {
      cursor = nullptr;
    } else if (boundary) {
      ++counter;
    }
  }
  return cursor;
}

// Component 0 of a non-empty path always exists, so the count is at least 1. Each step rescans
// from the start.
int32_t CountPathComponents(const wchar16* path) {
  if (path == nullptr || *path == 0) return 0;
  int32_t count = 0;
  while (SkipPathComponents(path, count) != nullptr) ++count;
  return count;
}

CBasicString GetPathTail(const wchar16* path, int32_t n) {
  return CBasicString(SkipPathComponents(path, n));
}

CBasicString GetPathComponent(const wchar16* path, int32_t n) {
  // There is no component before the first one.
  if (n < 0) return CBasicString();
  CBasicString result;
  const wchar16* start = SkipPathComponents(path, n);
  if (start != nullptr && *start != 0) {
    const wchar16* next = SkipPathComponents(path, n + 1);
    if (next == nullptr) {
      result = StripTrailingSeparators(start);
    } else {
      // A drive keeps its colon; a separator that ends the component is dropped.
      const int32_t count = static_cast<int32_t>(next - start) - (IsDriveColon(next - 1) ? 0 : 1);
      // "C:\dir" has its next component at offset 3, and dropping the separator leaves "C:"; in
      // "C:dir" the offset is 2 and nothing is dropped.
      result = CBasicString(start, count);
    }
  }
  if (n == 0) result = CompleteDriveRoot(result.GetString());
  return result;
}

CBasicString StripTrailingSeparators(const wchar16* path) {
  if (path == nullptr) return CBasicString();
  wchar16* copy = _wcsdup(path);
  if (copy == nullptr) return CBasicString();
  // A path made only of separators becomes empty, and "C:\" becomes "C:", which callers needing a
  // root pass to CompleteDriveRoot.
  for (int32_t i = WStrLen(copy) - 1; i >= 0 && IsPathSeparator(copy + i); --i) copy[i] = 0;
  CBasicString result(copy);
  free(copy);
  return result;
}

CBasicString CompleteDriveRoot(const wchar16* path) {
  CBasicString result(path);
  // The length test comes first: it keeps path + 1 within the text and rules out the empty string
  // that IsDriveLetter accepts.
  if (result.GetCharCount() == 2 && IsDriveLetter(path) && IsDriveColon(path + 1)) result.AppendChar(W16('\\'));
  return result;
}

CBasicString GetParentPath(const wchar16* path, int32_t levels) {
  CBasicString result(path);
  if (levels > 0 && path != nullptr) {
    wchar16* copy = _wcsdup(path);
    if (copy != nullptr) {
      // "C:\dir\file" has 3 components; one level cuts at "file" and ends as "C:\dir", two levels
      // end as "C:\". With levels at or above the count, the cut falls on the first character and
      // the result is empty.
      wchar16* cut = const_cast<wchar16*>(SkipPathComponents(copy, CountPathComponents(copy) - levels));
      if (cut != nullptr) *cut = 0;
      result = CBasicString(copy);
      free(copy);
    }
  }
  result = StripTrailingSeparators(result.GetString());
  return CompleteDriveRoot(result.GetString());
}
