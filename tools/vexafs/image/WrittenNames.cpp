#include "tools/vexafs/image/WrittenNames.h"

#include "conversions/TextConversion.h"
#include "tools/vexafs/output/EscapedText.h"

namespace vexafs::image {

namespace {

std::string PathOf(const WalkedTree& walked, size_t e) {
  std::string path = walked.entries[e].name;
  for (uint32_t up = walked.entries[e].parent; up != 0; up = walked.entries[up].parent)
    path = walked.entries[up].name + "/" + path;
  return path;
}

}  // namespace

void NoteWrittenNames(const WalkedTree& walked, const WrittenTrees& trees, bool rockRidge, ImageReport& report) {
  if (!trees.complete()) {
    report.Note("the names the image holds could not be read back; no notes on changed names");
    return;
  }
  const bool joliet = trees.hasTree(TreeKind::Joliet);
  std::vector<int64_t> inJoliet, inIso;
  if (joliet) inJoliet = MatchWritten(walked, trees.tree(TreeKind::Joliet), TreeKind::Joliet);
  if (!rockRidge) inIso = MatchWritten(walked, trees.tree(TreeKind::Iso9660), TreeKind::Iso9660);
  if ((joliet && inJoliet.empty()) || (!rockRidge && inIso.empty())) {
    report.Note("the image's trees do not match the walk; no notes on changed names");
    return;
  }
  // Joliet path lengths in UTF-16 characters, with a separator before each name.
  std::vector<size_t> jolietPath;
  if (joliet) {
    const auto& tree = trees.tree(TreeKind::Joliet);
    jolietPath.assign(tree.size(), 0);
    for (size_t w = 1; w < tree.size(); ++w) jolietPath[w] = jolietPath[tree[w].parent] + 1 + vexa::conversions::Utf16(tree[w].name).size();
  }
  for (size_t e = 1; e < walked.entries.size(); ++e) {
    const WalkedEntry& entry = walked.entries[e];
    std::vector<std::string> held;
    if (joliet && inJoliet[e] >= 0) {
      const auto& tree = trees.tree(TreeKind::Joliet);
      const WrittenEntry& written = tree[static_cast<size_t>(inJoliet[e])];
      if (written.name != entry.name) held.push_back("Joliet holds \"" + output::Shown(written.name) + "\"");
      const size_t length = jolietPath[static_cast<size_t>(inJoliet[e])];
      if (length > kJolietPathLength && jolietPath[written.parent] <= kJolietPathLength)
        held.push_back("its Joliet path has " + std::to_string(length) + " characters, more than Joliet's " +
                       std::to_string(kJolietPathLength) + (entry.isFolder ? " (so have those below it)" : "") +
                       "; some Windows readers do not reach it");
    }
    if (!rockRidge && inIso[e] >= 0) {
      const std::string& name = trees.tree(TreeKind::Iso9660)[static_cast<size_t>(inIso[e])].name;
      if (!LooselySame(name, entry.name, TreeKind::Iso9660))
        held.push_back("ISO 9660 holds \"" + output::Shown(IsoShownName(name)) + "\" (no Rock Ridge)");
    }
    if (held.empty()) continue;
    std::string text = output::Shown(PathOf(walked, e)) + ": ";
    for (size_t i = 0; i < held.size(); ++i) text += (i == 0 ? "" : "; ") + held[i];
    if (rockRidge) text += "; Rock Ridge keeps the full name";
    report.Note(text);
  }
}

}  // namespace vexafs::image
