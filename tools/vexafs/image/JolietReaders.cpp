/*
 * Compares the names of each folder once, at construction, as Windows would, and later puts into
 * words what readers make of a single entry. The constructor links an entry to the first of its
 * folder whose trimmed, upper-cased name is the same; Notes looks that link up and examines the
 * entry's own name afresh. The tree is held by reference, so it must outlive the object and keep
 * its order.
 */
#include "tools/vexafs/image/JolietReaders.h"

#include <unordered_map>
#include "conversions/CaseFolding.h"
#include "conversions/TextConversion.h"
#include "tools/vexafs/output/EscapedText.h"

namespace vexafs::image {

namespace {

bool BeyondBasicPlane(const std::string& name) {
  for (size_t i = 0; i < name.size();) {
    uint32_t c = 0;
    const size_t length = vexa::conversions::Utf8Sequence(name, i, c);
    // A byte that starts no valid sequence is stepped over singly, since adding a length of 0
    // would never end the loop.
    if (length == 0) {
      ++i;
      continue;
    }
    if (c > 0xFFFF) return true;
    i += length;
  }
  return false;
}

// The name as Windows compares names: each UTF-16 unit in upper case.
std::u16string Folded(const std::string& name) {
  std::u16string folded;
  for (const wchar16 unit : vexa::conversions::Utf16(name))
    folded.push_back(vexa::conversions::UpperCaseUnit(static_cast<char16_t>(unit)));
  return folded;
}

}  // namespace

std::string WindowsKept(const std::string& name) {
  size_t end = name.size();
  while (end > 0 && (name[end - 1] == '.' || name[end - 1] == ' ')) --end;
  return name.substr(0, end);
}

JolietReaders::JolietReaders(const std::vector<WrittenEntry>& joliet)
    : m_tree(joliet), m_sameForWindows(joliet.size(), -1) {
  // The entries of a folder follow each other in the tree: one folder's names at a time.
  std::unordered_map<std::u16string, size_t> first;
  for (size_t w = 1; w < joliet.size(); ++w) {
    if (joliet[w].parent != joliet[w - 1].parent) first.clear();
    // emplace keeps the earlier entry, so with "a.txt", "A.txt" and "A.TXT." in one folder the
    // second and third both point to the first.
    const auto [at, added] = first.emplace(Folded(WindowsKept(joliet[w].name)), w);
    if (!added) m_sameForWindows[w] = static_cast<int64_t>(at->second);
  }
}

std::vector<std::string> JolietReaders::Notes(size_t w) const {
  std::vector<std::string> notes;
  const std::string& name = m_tree[w].name;
  if (BeyondBasicPlane(name))
    notes.push_back("Joliet holds a character beyond the Basic Multilingual Plane as a UTF-16 pair, which isoinfo "
                    "shows as \"__\" and libcdio's iso-info cannot list (nor the rest of its folder)");
  // The search for a dot below starts where the kept part ends: "a.b " loses only a space, so its
  // inner dot does not bring in 7-Zip, while "dot." does.
  const std::string kept = WindowsKept(name);
  if (kept.empty())
    notes.push_back("Windows cannot open a Joliet name of dots and spaces alone");
  else if (kept != name)
    // (7-Zip drops trailing dots everywhere, spaces where Windows does.)
    notes.push_back(std::string("Windows drops the trailing dots and spaces of its Joliet name") +
                    (name.find('.', kept.size()) != std::string::npos ? ", 7-Zip its dots: they show \""
                                                                       : ": it shows \"") +
                    output::Shown(kept) + "\"");
  if (m_sameForWindows[w] >= 0)
    notes.push_back("Windows cannot tell its Joliet name from \"" +
                    output::Shown(m_tree[static_cast<size_t>(m_sameForWindows[w])].name) +
                    "\" in the same folder (it ignores case and trailing dots and spaces): Windows readers show or "
                    "open one of them only");
  return notes;
}

}  // namespace vexafs::image
