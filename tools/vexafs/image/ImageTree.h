#pragma once
// The image's tree, built from what the plug-in shows: a walk over the host interfaces that
// reads one folder's listing at a time (holding the listings of the folders on the current
// path) and keeps a clone of each folder (through which the file's stream finds the file
// again). Files get falling sort weights, so that the writer takes
// them in the order of the walk. Entries the image cannot hold as they are reported per
// entry.

#include <climits>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>
#include "tools/vexafs/commands/FolderCycles.h"
#include "tools/vexafs/host/PluginTree.h"
#include "tools/vexafs/commands/PreEpochStamps.h"
#include "tools/vexafs/image/FileFinder.h"
#include "tools/vexafs/image/IsoFs.h"
#include "tools/vexafs/image/ImageReport.h"
#include "tools/vexafs/image/PluginStream.h"
#include "tools/vexafs/image/StampLimits.h"
#include "tools/vexafs/image/WrittenNames.h"

namespace vexafs::image {

class ImageTree {
 public:
  // preEpoch counts the stamps before 1970 that the plug-in could not give, limits those the
  // image records otherwise; diskRoot: the mounted folder on disk, asked about the folders
  // the plug-in shows empty, whose permission bits the entries get when diskModes is set.
  ImageTree(IsoImage* image, FileFinder& finder, ImageReport& report, commands::PreEpochStamps& preEpoch,
            StampLimits& limits, const std::string& diskRoot, bool diskModes)
      : m_image(image), m_finder(finder), m_report(report), m_preEpoch(preEpoch), m_limits(limits),
        m_diskRoot(diskRoot), m_diskModes(diskModes), m_cuts(diskRoot) {}

  // Adds the root's stamps and everything below it; false when interrupted.
  bool AddRoot(IVexaFileSystemEntry* root);
  // The entries in the image, to match the written trees with.
  const WalkedTree& walked() const { return m_walked; }

 private:
  // An entry of a folder's listing, read before the folder's entries are added.
  struct Child {
    host::EntryInfo info;
    uint32_t index = 0;   // place in the listing
    host::OwnedEntry folder;    // a folder's clone, to walk it once its siblings are added
    IsoDir* dir = nullptr;  // the folder made for it in the image
    bool added = false;     // in the image
    uint32_t entry = 0;     // its number in the walked tree
    std::optional<DiskFile> disk;  // a file's, on disk
    std::string imageName;  // the name given to the image (CutCharacters.h)
  };

  // The children of one folder on the walk's current path, and the next to look at for a
  // subfolder to enter.
  struct Level {
    std::vector<Child> children;
    size_t next = 0;
  };

  // Each returns false when interrupted.
  // Reads folder's children into children (in their listing's order) and adds them to dir;
  // entry: the folder's number in the walked tree, depth 1 for the root's children.
  bool AddChildren(IVexaFileSystemEntry* folder, const std::string& path, IsoDir* dir, size_t depth,
                   uint32_t entry, std::vector<Child>& children);
  bool ReadChildren(IVexaFileSystemEntry* folder, const std::string& path, std::vector<Child>& children);
  void AddEntry(Child& child, IsoDir* dir, uint32_t folder, int weight);
  // The names given to the image: the listing's, those that end inside a character mapped,
  // and numbered where the mapped name is taken in the folder.
  static void NameForImage(std::vector<Child>& children);
  // The file on disk of each file with content in the listing (links followed, as the
  // plug-in follows them), so that files of one content are stored once.
  void FindDiskFiles(const std::string& path, std::vector<Child>& children);
  // Files whose content another entry shares are told apart by name when the written trees
  // are matched, not by their data.
  void MarkSharedContent();
  void Stamp(IsoNode* node, const host::EntryInfo& info);
  mode_t Mode(const host::EntryInfo& info);
  bool Refused(int result, const host::EntryInfo& info);

  IsoImage* m_image;
  FileFinder& m_finder;
  ImageReport& m_report;
  commands::PreEpochStamps& m_preEpoch;
  StampLimits& m_limits;
  std::string m_diskRoot;
  bool m_diskModes;
  commands::CutFolderNotes m_cuts;  // folders that lead back to an ancestor, noted as tree and extract note them
  int m_weight = INT_MAX;
  WalkedTree m_walked;
  std::vector<std::pair<DiskFile, uint32_t>> m_diskFiles;  // and the walked entry of each
};

}  // namespace vexafs::image
