#pragma once
// Paths longer than one system call takes (PATH_MAX, 4,096 bytes) reach their entry in
// pieces: the part that fits is opened as a folder, an anchor, and the path goes on from it
// as "/proc/self/fd/N/...", which every call that takes a path follows. Windows takes paths of
// up to 32,767 characters; with anchors the layer reaches entries as deep.
#include <limits.h>

#include <cstddef>
#include <memory>
#include <string>

namespace vexa::posix {

// The longest path the layer hands to a system call, with room for a caller that adds "/"
// and one name to it (a listing, for each of its entries).
constexpr size_t kLongestPlainPath = PATH_MAX - NAME_MAX - 2;

class PathAnchor;

// A POSIX path built one component at a time, anchored whenever it would grow too long.
class PiecewisePath {
 public:
  // Appends "/" + name; false, with errno set, when the path so far had to be anchored and
  // cannot be opened as a folder.
  bool Append(const std::string& name);
  // The path: absolute ("/a/b"), or below an anchor ("/proc/self/fd/N/c/d"); empty for the
  // root before any component is appended.
  const std::string& Path() const { return m_path; }
  // Keeps the anchor (if any) open for the calls this thread makes with Path() next: the last
  // few anchors each thread resolved stay open.
  void Publish() const;

 private:
  std::shared_ptr<PathAnchor> m_anchor;
  std::string m_path;
};

// What keeps a path that ResolvePath gave open, for an object that holds on to that path (a
// file or search handle); null for a path that stands on no anchor.
std::shared_ptr<const void> KeepPathAnchor(const std::string& posixPath);

}  // namespace vexa::posix
