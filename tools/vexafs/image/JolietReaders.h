#pragma once
// What Windows readers and others make of names the Joliet tree holds exactly: characters
// beyond the Basic Multilingual Plane (held as UTF-16 pairs, which isoinfo shows as "__"
// and libcdio's iso-info cannot list), trailing dots and spaces (which Windows drops, and
// 7-Zip its dots: "dot." is extracted as "dot"), and names of one folder that Windows,
// ignoring case and those ends, cannot tell apart ("A.txt" beside "a.txt").

#include <string>
#include <vector>
#include "tools/vexafs/image/WrittenTrees.h"

namespace vexafs::image {

class JolietReaders {
 public:
  // joliet: the tree as WrittenTrees reads it, each folder's entries one after another.
  explicit JolietReaders(const std::vector<WrittenEntry>& joliet);
  // What readers make of entry w of the tree; empty texts when they show it as it is.
  std::vector<std::string> Notes(size_t w) const;

 private:
  const std::vector<WrittenEntry>& m_tree;
  std::vector<int64_t> m_sameForWindows;  // for each entry, an earlier one of its folder Windows takes for it, or -1
};

// The name as Windows keeps it: trailing dots and spaces dropped.
std::string WindowsKept(const std::string& name);

}  // namespace vexafs::image
