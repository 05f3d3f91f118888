#include "tools/vexafs/image/IsoCollisions.h"

#include <map>
#include <set>
#include "tools/vexafs/image/TreeMatching.h"

namespace vexafs::image {

namespace {

std::string ReaderShown(const std::string& identifier) {
  std::string shown = IsoShownName(identifier);
  for (char& c : shown)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return shown;
}

// The identifier with the end of its stem (the part before the extension's dot, or before
// the version) made a number, shown by no name in taken; empty when none is left.
std::string Numbered(const std::string& identifier, const std::set<std::string>& taken) {
  const size_t version = identifier.rfind(';');
  const size_t base = version == std::string::npos ? identifier.size() : version;
  const size_t dot = identifier.rfind('.', base);
  const size_t stem = dot == std::string::npos ? base : dot;
  for (unsigned number = 0; number < 100000; ++number) {
    const std::string digits = std::to_string(number);
    if (digits.size() > stem) break;
    std::string candidate = identifier;
    candidate.replace(stem - digits.size(), digits.size(), digits);
    if (taken.count(ReaderShown(candidate)) == 0) return candidate;
  }
  return std::string();
}

}  // namespace

std::vector<IsoRename> FindIsoCollisions(const std::vector<WrittenEntry>& iso) {
  std::vector<IsoRename> renames;
  // A folder's entries follow each other: one folder at a time.
  for (size_t begin = 1, end = 1; begin < iso.size(); begin = end) {
    while (end < iso.size() && iso[end].parent == iso[begin].parent) ++end;
    std::map<std::string, size_t> folders;
    for (size_t w = begin; w < end; ++w)
      if (iso[w].isFolder) folders.emplace(ReaderShown(iso[w].name), w);
    if (folders.empty()) continue;
    std::set<std::string> taken;
    for (size_t w = begin; w < end; ++w) taken.insert(ReaderShown(iso[w].name));
    for (size_t w = begin; w < end; ++w) {
      if (iso[w].isFolder || iso[w].moreExtents) continue;  // (the records of a file's extents share one name)
      const auto folder = folders.find(ReaderShown(iso[w].name));
      if (folder == folders.end()) continue;
      const std::string name = Numbered(iso[w].name, taken);
      if (name.empty()) continue;
      taken.insert(ReaderShown(name));
      renames.push_back(IsoRename{w, name, folder->second});
    }
  }
  return renames;
}

}  // namespace vexafs::image
