#include "tools/vexafs/image/TreeMatching.h"

#include <algorithm>
#include <unordered_map>

namespace vexafs::image {

namespace {

constexpr uint64_t kMostInExtent = 0xFFFFF800;  // 4 GiB less a block

std::string Upper(std::string text) {
  for (char& c : text)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return text;
}

std::vector<std::vector<uint32_t>> ChildrenOf(size_t count, const std::vector<uint32_t>& parents) {
  std::vector<std::vector<uint32_t>> children(count);
  for (uint32_t i = 1; i < parents.size(); ++i) children[parents[i]].push_back(i);
  return children;
}

// What a name is compared by: Joliet's as it is, ISO 9660's as shown, in upper case.
std::string WrittenKey(const std::string& name, TreeKind kind) {
  return kind == TreeKind::Joliet ? name : Upper(IsoShownName(name));
}
std::string WalkedKey(const std::string& name, TreeKind kind) { return kind == TreeKind::Joliet ? name : Upper(name); }

// What the image writer makes of a walked name in ISO 9660 (upper case; each other character
// but a file's last dot becomes "_"), to pair entries by: names that differ on disk only in
// such characters ("gcc-12", "gcc_12") still find their own entry first, and what is left is
// paired in the order the written folder lists its records. Names the writer shortens match
// no written name and are paired in that order.
std::string MatchKey(const WalkedEntry& entry, const std::string& name, TreeKind kind) {
  if (kind == TreeKind::Joliet) return name;
  const size_t dot = entry.isFolder ? std::string::npos : name.rfind('.');
  std::string key;
  for (size_t i = 0; i < name.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(name[i]);
    if ((c & 0xC0) == 0x80) continue;  // the rest of a character already written as "_"
    if (c >= 'a' && c <= 'z') key += static_cast<char>(c - 'a' + 'A');
    else if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || (c == '.' && i == dot)) key += static_cast<char>(c);
    else key += '_';
  }
  return key;
}

}  // namespace

bool LooselySame(const std::string& writtenName, const std::string& walkedName, TreeKind kind) {
  return WrittenKey(writtenName, kind) == WalkedKey(walkedName, kind);
}

std::string IsoShownName(const std::string& name) {
  std::string shown = name;
  const size_t version = shown.rfind(';');
  if (version != std::string::npos) shown.resize(version);
  if (!shown.empty() && shown.back() == '.') shown.pop_back();
  return shown;
}

std::vector<int64_t> MatchWritten(const WalkedTree& walked, const std::vector<WrittenEntry>& written,
                                  TreeKind kind) {
  std::vector<int64_t> walkedOf(written.size(), -1);  // for each written entry
  std::vector<int64_t> writtenOf(walked.entries.size(), -1);
  if (written.empty() || walked.entries.empty()) return {};
  const auto pair = [&](size_t w, uint32_t e) {
    walkedOf[w] = e;
    writtenOf[e] = static_cast<int64_t>(w);
  };
  pair(0, 0);
  // Files with data of their own, by the order of their data (files that share their data
  // are told apart by name below).
  std::vector<uint32_t> withData;
  for (uint32_t w = 1; w < written.size(); ++w)
    if (!written[w].isFolder && written[w].size > 0) withData.push_back(w);
  std::sort(withData.begin(), withData.end(),
            [&](uint32_t a, uint32_t b) { return written[a].extent < written[b].extent; });
  std::vector<uint32_t> own;
  for (size_t k = 0; k < withData.size(); ++k) {
    const uint32_t extent = written[withData[k]].extent;
    if ((k == 0 || written[withData[k - 1]].extent != extent) &&
        (k + 1 == withData.size() || written[withData[k + 1]].extent != extent))
      own.push_back(withData[k]);
  }
  withData.swap(own);
  if (withData.size() > walked.dataOrder.size()) return {};
  // Each in turn, passing over walked files the tree does not hold (the first extent of a
  // file holds at most kMostInExtent bytes).
  size_t next = 0;
  for (uint32_t w : withData) {
    const auto held = [&](uint32_t e) { return std::min(walked.entries[e].size, kMostInExtent) == written[w].size; };
    const bool lost = withData.size() < walked.dataOrder.size();
    while (lost && next < walked.dataOrder.size() && !held(walked.dataOrder[next])) ++next;
    if (next == walked.dataOrder.size()) return {};
    pair(w, walked.dataOrder[next++]);
  }
  // Folders by what they hold: the entries are listed parents first, so from the back a
  // folder comes after everything below it.
  for (size_t w = written.size(); w-- > 1;) {
    const uint32_t parent = written[w].parent;
    if (walkedOf[w] >= 0 && walkedOf[parent] < 0) {
      const uint32_t walkedParent = walked.entries[static_cast<size_t>(walkedOf[w])].parent;
      if (writtenOf[walkedParent] < 0) pair(parent, walkedParent);
    }
  }
  // What is left, folder by folder from the root: same name first, then in order.
  std::vector<uint32_t> writtenParents, walkedParents;
  for (const WrittenEntry& entry : written) writtenParents.push_back(entry.parent);
  for (const WalkedEntry& entry : walked.entries) walkedParents.push_back(entry.parent);
  const auto writtenChildren = ChildrenOf(written.size(), writtenParents);
  const auto walkedChildren = ChildrenOf(walked.entries.size(), walkedParents);
  for (size_t w = 0; w < written.size(); ++w) {
    if (!written[w].isFolder || walkedOf[w] < 0) continue;
    // (By a map of names: a folder of many empty files is paired in linear time.)
    std::unordered_map<std::string, std::vector<uint32_t>> byName;
    std::vector<uint32_t> left;
    const auto keyOf = [&](uint32_t e) { return MatchKey(walked.entries[e], walked.ImageName(e), kind); };
    for (uint32_t e : walkedChildren[static_cast<size_t>(walkedOf[w])])
      if (writtenOf[e] < 0) byName[keyOf(e)].push_back(e);
    for (uint32_t c : writtenChildren[w]) {
      if (walkedOf[c] >= 0) continue;
      const auto same = byName.find(WrittenKey(written[c].name, kind));
      bool paired = false;
      if (same != byName.end())
        for (uint32_t e : same->second)
          if (writtenOf[e] < 0 && walked.entries[e].isFolder == written[c].isFolder) {
            pair(c, e);
            paired = true;
            break;
          }
      if (!paired) left.push_back(c);
    }
    // Then in the order of the written records, which the tree sorts by name: folders with
    // folders and files with files.
    size_t next[2] = {0, 0};
    std::vector<std::pair<std::string, uint32_t>> keyed;
    for (uint32_t e : walkedChildren[static_cast<size_t>(walkedOf[w])])
      if (writtenOf[e] < 0) keyed.emplace_back(keyOf(e), e);
    // Names the writer makes alike ("sys", "Sys": "SYS0", "SYS1") are numbered in the order
    // of the names on disk.
    std::sort(keyed.begin(), keyed.end(), [&](const auto& a, const auto& b) {
      return a.first != b.first ? a.first < b.first : walked.ImageName(a.second) < walked.ImageName(b.second);
    });
    std::vector<uint32_t> mine;
    for (const auto& [key, e] : keyed) mine.push_back(e);
    for (uint32_t c : left) {
      size_t& at = next[written[c].isFolder ? 1 : 0];
      while (at < mine.size() && (writtenOf[mine[at]] >= 0 || walked.entries[mine[at]].isFolder != written[c].isFolder))
        ++at;
      if (at < mine.size()) pair(c, mine[at]);
    }
  }
  return writtenOf;
}

}  // namespace vexafs::image
