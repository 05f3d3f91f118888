#include "platform/posix/FullPathBuilder.h"

#include <vector>

#include "conversions/CaseFolding.h"

namespace vexa::posix {

using conversions::UpperCaseUnit;
namespace {

bool IsDriveLetter(char16_t c) { return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z'); }

bool HasDrive(std::u16string_view path) {
  return path.size() >= 2 && IsDriveLetter(path[0]) && path[1] == u':';
}

// Length of the root of an absolute path: "X:\" (3), "\\.\" (4), or "\\server\share" up to
// (not including) the separator after the share.
size_t RootLength(std::u16string_view path) {
  if (HasDrive(path)) return 3;
  if (path.size() >= 4 && (path[2] == u'.' || path[2] == u'?') && IsPathSeparator(path[3]))
    return 4;
  // For "\\server\share\x" the first pass steps over "server" and its separator, the second stops
  // right after "share".
  size_t i = 2;
  for (int part = 0; part < 2; ++part) {
    while (i < path.size() && !IsPathSeparator(path[i])) ++i;
    if (part == 0 && i < path.size()) ++i;
  }
  return i;
}

void TrimTrailing(std::u16string& segment, std::u16string_view characters) {
  while (!segment.empty() && characters.find(segment.back()) != std::u16string_view::npos)
    segment.pop_back();
}

// Normalises the segments after the root and appends them to out.
void AppendNormalisedSegments(std::u16string_view rest, std::u16string& out) {
  std::vector<std::u16string> segments;
  size_t i = 0;
  while (i < rest.size()) {
    while (i < rest.size() && IsPathSeparator(rest[i])) ++i;
    const size_t start = i;
    while (i < rest.size() && !IsPathSeparator(rest[i])) ++i;
    if (i == start) break;
    std::u16string segment(rest.substr(start, i - start));
    if (segment == u".") continue;
    if (segment == u"..") {
      // With nothing left to remove, the ".." is dropped, so "C:\..\a" becomes "C:\a".
      if (!segments.empty()) segments.pop_back();
      continue;
    }
    // Just a single final dot goes here: "a." becomes "a", while "a.." stays unless it is the last
    // segment, which is trimmed below.
    if (segment.size() >= 2 && segment.back() == u'.' && segment[segment.size() - 2] != u'.')
      segment.pop_back();
    segments.push_back(std::move(segment));
  }
  const bool trailingSeparator = !rest.empty() && IsPathSeparator(rest.back());
  // A trailing separator protects the last segment from this trimming. A segment of dots and
  // spaces alone, such as "...", vanishes.
  if (!trailingSeparator && !segments.empty()) {
    TrimTrailing(segments.back(), u". ");
    if (segments.back().empty()) segments.pop_back();
  }
  for (size_t k = 0; k < segments.size(); ++k) {
    // A drive root already ends in a separator, but "\\server\share" does not and needs one before
    // its first segment.
    if (k > 0 || (!out.empty() && out.back() != u'\\')) out += u'\\';
    out += segments[k];
  }
  if (trailingSeparator && !segments.empty()) out += u'\\';
  if (trailingSeparator && segments.empty() && out.back() != u'\\') out += u'\\';
}

}  // namespace

bool BuildFullPath(std::u16string_view path, std::u16string_view currentDirectory,
                   std::u16string& fullPath) {
  fullPath.clear();
  if (path.empty()) return false;
  if (path.size() >= 4 && path.substr(0, 4) == u"\\\\?\\") {
    fullPath = path;  // the verbatim form is passed through untouched
    return true;
  }
  std::u16string absolute;
  if (path.size() >= 2 && IsPathSeparator(path[0]) && IsPathSeparator(path[1])) {
    absolute = path;
  } else if (HasDrive(path) && path.size() >= 3 && IsPathSeparator(path[2])) {
    absolute = path;
  } else if (HasDrive(path)) {
    // Drive-relative: against the current directory on its own drive, else that drive's root.
    const bool currentDrive =
        HasDrive(currentDirectory) && UpperCaseUnit(path[0]) == UpperCaseUnit(currentDirectory[0]);
    // With "Z:\dir" current, "z:a" becomes "Z:\dir\a" and "C:a" becomes "C:\a".
    absolute = currentDrive ? std::u16string(currentDirectory) : std::u16string(path.substr(0, 2));
    absolute += u'\\';
    absolute += path.substr(2);
  } else if (IsPathSeparator(path[0])) {
    absolute = currentDirectory.substr(0, RootLength(currentDirectory));
    // "Z:\" and "\a" join as "Z:\\a"; the doubled separator disappears when the segments are
    // split.
    absolute += path;
  } else {
    absolute = currentDirectory;
    absolute += u'\\';
    absolute += path;
  }
  const size_t root = std::min(RootLength(absolute), absolute.size());
  for (size_t i = 0; i < root; ++i)
    fullPath += IsPathSeparator(absolute[i]) ? u'\\' : absolute[i];
  if (HasDrive(fullPath)) fullPath[0] = UpperCaseUnit(fullPath[0]);
  AppendNormalisedSegments(std::u16string_view(absolute).substr(root), fullPath);
  return true;
}

}  // namespace vexa::posix
