/*
 * Compares the names and paths read back from the written image with those of the walk, and
 * reports what readers of each tree will see differently. Each tree is first matched to the walk,
 * giving the written index of each walked entry. ISO names that collide are then renamed in the
 * output where that is allowed, and a last pass over the walked entries gathers the remarks on
 * each into one note. An entry absent from a matched tree is reported as a failure instead of a
 * note.
 */
#include "tools/vexafs/image/WrittenNames.h"

#include <map>
#include <optional>
#include "conversions/TextConversion.h"
#include "tools/vexafs/image/IsoCollisions.h"
#include "tools/vexafs/image/JolietReaders.h"
#include "tools/vexafs/output/EscapedText.h"

namespace vexafs::image {

namespace {

// Climbs the parents until entry 0, so the root's own name is not part of the paths below it.
std::string PathOf(const WalkedTree& walked, size_t e) {
  std::string path = walked.entries[e].name;
  for (uint32_t up = walked.entries[e].parent; up != 0; up = walked.entries[up].parent)
    path = walked.entries[up].name + "/" + path;
  return path;
}

// For each entry of the ISO 9660 tree that FindIsoCollisions renames, the note on it; the
// new names written over the old ones where renaming allows.
std::map<size_t, std::string> RenameIsoCollisions(const WalkedTree& walked, const std::vector<WrittenEntry>& iso,
                                                  const std::vector<int64_t>& inIso, IsoRenaming renaming) {
  std::map<size_t, std::string> notes;
  const std::vector<IsoRename> renames = FindIsoCollisions(iso);
  if (renames.empty()) return notes;
  // The renames speak of written entries, so the match is turned round to find the walked folder
  // whose path the note shows.
  std::vector<int64_t> walkedOf(iso.size(), -1);
  for (size_t e = 0; e < inIso.size(); ++e)
    if (inIso[e] >= 0) walkedOf[static_cast<size_t>(inIso[e])] = static_cast<int64_t>(e);
  // A reason to keep the names, given by the caller or left by the first failed overwrite, stops
  // further writing. Collisions from there on get the "not renamed" note with that reason, while
  // those already overwritten keep theirs. The output pointer is not used when the caller gives a
  // reason.
  std::string refusal = renaming.keep != nullptr ? renaming.keep : std::string();
  for (const IsoRename& rename : renames) {
    const std::string old = IsoShownName(iso[rename.entry].name);
    // Above 0 leaves out both -1, a folder without a match, and 0, the root, which has no path to
    // show.
    const std::string folder = walkedOf[rename.folder] > 0
                                   ? "\"" + output::Shown(PathOf(walked, static_cast<size_t>(walkedOf[rename.folder]))) + "\""
                                   : "a folder";
    std::string error;
    if (refusal.empty() && !renaming.output->Overwrite(iso[rename.entry].nameAt, rename.name, error)) refusal = error;
    notes[rename.entry] =
        refusal.empty()
            ? "ISO 9660 holds \"" + output::Shown(IsoShownName(rename.name)) +
                  "\": renamed, since readers without Rock Ridge show " + folder + " as \"" + output::Shown(old) + "\" too"
            : "ISO 9660 holds \"" + output::Shown(old) + "\" as it does " + folder +
                  ": readers without Rock Ridge show two entries of that name (not renamed: " + refusal + ")";
  }
  return notes;
}

}  // namespace

void NoteWrittenNames(const WalkedTree& walked, const WrittenTrees& trees, bool rockRidge, ImageReport& report,
                      IsoRenaming renaming) {
  if (!trees.complete()) {
    report.Note("the names the image holds could not be read back; no notes on changed names, and no check "
                "that every entry is in the image");
    return;
  }
  const bool joliet = trees.hasTree(TreeKind::Joliet);
  // Each tree on its own: one that does not match the walk leaves the other's notes.
  const auto match = [&](TreeKind kind, const char* name) {
    std::vector<int64_t> in = MatchWritten(walked, trees.tree(kind), kind);
    // An empty result means the whole tree did not match, while -1 inside a filled one means a
    // single entry is absent. The code below tests for empty first, so that a failed match does
    // not report each entry as missing.
    if (in.empty())
      report.Note(std::string("the image's ") + name + " tree does not match the walk; no notes on its names");
    return in;
  };
  const std::vector<int64_t> inIso = match(TreeKind::Iso9660, "ISO 9660");
  const std::vector<int64_t> inJoliet = joliet ? match(TreeKind::Joliet, "Joliet") : std::vector<int64_t>();
  // Path lengths in characters: Joliet's in UTF-16 units with a separator before each name,
  // ISO 9660's in the bytes of its names with separators between them.
  const auto pathLengths = [&](TreeKind kind, bool wide) {
    const auto& tree = trees.tree(kind);
    std::vector<size_t> lengths(tree.size(), 0);
    // A parent's length must be final before its children add to it, which holds because parents
    // are listed first. For "bc" in folder "a", Joliet counts 1+1+1+2 = 5 and ISO 9660 1+1+2 = 4,
    // with no separator before the first name.
    for (size_t w = 1; w < tree.size(); ++w)
      lengths[w] = lengths[tree[w].parent] + (wide || tree[w].parent != 0 ? 1 : 0) +
                   (wide ? vexa::conversions::Utf16(tree[w].name).size() : tree[w].name.size());
    return lengths;
  };
  // Keyed by index in the written ISO tree, not by walked entry.
  const std::map<size_t, std::string> renamed =
      inIso.empty() ? std::map<size_t, std::string>()
                    : RenameIsoCollisions(walked, trees.tree(TreeKind::Iso9660), inIso, renaming);
  std::optional<JolietReaders> readers;
  if (!inJoliet.empty()) readers.emplace(trees.tree(TreeKind::Joliet));
  const std::vector<size_t> jolietPath = inJoliet.empty() ? std::vector<size_t>() : pathLengths(TreeKind::Joliet, true);
  const std::vector<size_t> isoPath =
      rockRidge || inIso.empty() ? std::vector<size_t>() : pathLengths(TreeKind::Iso9660, false);
  const auto longer = [&](const std::vector<size_t>& lengths, const WrittenEntry& written, size_t w, size_t limit,
                          const char* tree, const char* readers, bool folder) {
    // Reports a path where it first passes the limit: if the parent is already over, its own note
    // has covered what lies below. With a limit of 240, a folder at 245 is noted and a file in it
    // at 250 is not.
    if (lengths[w] <= limit || lengths[written.parent] > limit) return std::string();
    return std::string("its ") + tree + " path has " + std::to_string(lengths[w]) + " characters, more than " + tree +
           "'s " + std::to_string(limit) + (folder ? " (so have those below it)" : "") + "; " + readers;
  };
  bool headed = false;  // the line naming the image before its first name note
  for (size_t e = 1; e < walked.entries.size(); ++e) {
    const WalkedEntry& entry = walked.entries[e];
    // An entry a tree does not hold is missing from the image for that tree's readers.
    std::vector<std::string> missing;
    // With Rock Ridge on, both names are given, since its names are attached to the ISO 9660
    // records and go missing with them.
    if (!inIso.empty() && inIso[e] < 0) missing.push_back(rockRidge ? "ISO 9660 and Rock Ridge" : "ISO 9660");
    if (!inJoliet.empty() && inJoliet[e] < 0) missing.push_back("Joliet");
    if (!missing.empty()) {
      std::string trees = missing[0];
      for (size_t i = 1; i < missing.size(); ++i) trees += " or " + missing[i];
      report.Fail(output::Shown(PathOf(walked, e)) + ": not in " + output::Shown(renaming.shownOutput) + "'s " + trees +
                  " tree; its readers do not see it");
    }
    std::vector<std::string> held;
    if (!inJoliet.empty() && inJoliet[e] >= 0) {
      const size_t w = static_cast<size_t>(inJoliet[e]);
      const WrittenEntry& written = trees.tree(TreeKind::Joliet)[w];
      if (written.name != entry.name) held.push_back("Joliet holds \"" + output::Shown(written.name) + "\"");
      const std::string length = longer(jolietPath, written, w, kJolietPathLength, "Joliet",
                                        "some Windows readers do not reach it", entry.isFolder);
      if (!length.empty()) held.push_back(length);
      for (std::string& note : readers->Notes(w)) held.push_back(std::move(note));
    }
    // The index is checked before the cast, as -1 would become a huge key.
    const auto rename = inIso.empty() || inIso[e] < 0 ? renamed.end() : renamed.find(static_cast<size_t>(inIso[e]));
    if (rename != renamed.end()) held.push_back(rename->second);
    if (!rockRidge && !inIso.empty() && inIso[e] >= 0) {
      const size_t w = static_cast<size_t>(inIso[e]);
      const WrittenEntry& written = trees.tree(TreeKind::Iso9660)[w];
      // A renamed entry already has a remark with its ISO name. The others are compared without
      // case, version or trailing dot, so "readme" written as "README.;1" gets none.
      if (rename == renamed.end() && !LooselySame(written.name, entry.name, TreeKind::Iso9660))
        held.push_back("ISO 9660 holds \"" + output::Shown(IsoShownName(written.name)) + "\" (no Rock Ridge)");
      const std::string length = longer(isoPath, written, w, kIsoPathLength, "ISO 9660",
                                        "readers that keep to the standard may not reach it", entry.isFolder);
      if (!length.empty()) held.push_back(length);
    }
    const auto mapped = walked.held.find(static_cast<uint32_t>(e));
    const bool cut = mapped != walked.held.end();
    // Rock Ridge would otherwise be said to keep the full name, so the substitute is stated even
    // when other remarks exist. Without it, the substitute is mentioned only if nothing else was
    // said of the entry.
    if (cut && rockRidge)
      held.push_back("Rock Ridge holds \"" + output::Shown(mapped->second) + "\": the name ends inside a character, which the "
                     "image writer cannot convert");
    else if (cut && held.empty())
      held.push_back("the image holds \"" + output::Shown(mapped->second) + "\": the name ends inside a character");
    if (held.empty()) continue;
    std::string text = output::Shown(PathOf(walked, e)) + ": ";
    for (size_t i = 0; i < held.size(); ++i) text += (i == 0 ? "" : "; ") + held[i];
    if (rockRidge && !cut) text += "; Rock Ridge keeps the full name";
    // The heading waits for the first entry with a remark, so an image whose names all came
    // through gets no heading.
    if (!headed) report.Note(output::Shown(renaming.shownOutput) + ": names its readers show otherwise:");
    headed = true;
    report.Note(text);
  }
}

}  // namespace vexafs::image
