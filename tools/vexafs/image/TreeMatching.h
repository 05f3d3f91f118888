#pragma once
// Which entry of a written tree of the image is which entry of the walk, matched by what
// they share: files with data of their own by the order of their data (the walk's order), a
// folder by what it holds, and what is left (empty files, folders that hold no data, files
// that share their data) by name among the entries of the same folder, then in order
// (entries that nothing else tells apart).

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>
#include "tools/vexafs/image/WrittenTrees.h"

namespace vexafs::image {

struct WalkedEntry {
  uint32_t parent = 0;  // the root is entry 0, its own parent
  std::string name;     // the disk's spelling
  bool isFolder = false;
  bool hasData = false;  // a file of more than 0 bytes whose data no other entry shares
  uint64_t size = 0;     // a file's, as the plug-in reported it
};

struct WalkedTree {
  std::vector<WalkedEntry> entries;
  std::vector<uint32_t> dataOrder;  // the entries with data, in the order the image holds their data
  // The few names given to the image that are not the entry's (CutCharacters.h).
  std::unordered_map<uint32_t, std::string> held;
  const std::string& ImageName(uint32_t e) const {
    const auto found = held.find(e);
    return found == held.end() ? entries[e].name : found->second;
  }
};

// For each walked entry, its entry in the written tree, or -1 (an entry the tree does not
// hold: a file with data left out is passed over where the next written size differs); empty
// when the tree does not match the walk.
std::vector<int64_t> MatchWritten(const WalkedTree& walked, const std::vector<WrittenEntry>& written,
                                  TreeKind kind);

// The ISO 9660 name as a reader without Rock Ridge shows it: without version and the dot
// written before it when there is no extension.
std::string IsoShownName(const std::string& name);

// Names that a reader of that tree takes for the same (ISO 9660: upper case, as shown).
bool LooselySame(const std::string& writtenName, const std::string& walkedName, TreeKind kind);

}  // namespace vexafs::image
