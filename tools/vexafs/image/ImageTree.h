#pragma once
// The image's tree, built from what the plug-in shows: a walk over the host interfaces that
// keeps one listing open per level and a clone of each folder (through which the file's
// stream finds the file again). Files get falling sort weights, so that the writer takes
// them in the order of the walk. Entries the image cannot hold as they are reported per
// entry.

#include <climits>
#include <cstdint>
#include <string>
#include "tools/vexafs/host/PluginTree.h"
#include "tools/vexafs/host/PreEpochStamps.h"
#include "tools/vexafs/image/FileFinder.h"
#include "tools/vexafs/image/IsoFs.h"
#include "tools/vexafs/image/ImageReport.h"

namespace vexa::host {

class ImageTree {
 public:
  // notesForJoliet: note the names that the Joliet tree shortens or changes; preEpoch counts
  // the stamps before 1970 that the plug-in could not give; diskRoot: the folder the plug-in
  // shows, asked about the folders it shows empty.
  ImageTree(IsoImage* image, FileFinder& finder, ImageReport& report, bool notesForJoliet, PreEpochStamps& preEpoch,
            std::string diskRoot)
      : m_image(image), m_finder(finder), m_report(report), m_notesForJoliet(notesForJoliet), m_preEpoch(preEpoch),
        m_diskRoot(std::move(diskRoot)) {}

  // Adds the root's stamps and everything below it; false when interrupted.
  bool AddRoot(IVexaFileSystemEntry* root);

 private:
  bool AddChildren(IVexaFileSystemEntry* folder, const std::string& path, IsoDir* dir);
  bool AddEntry(IVexaFileSystemEntry* entry, const std::string& folderPath, IsoDir* dir, uint32_t folder,
                uint32_t index);
  void Stamp(IsoNode* node, const EntryInfo& info);
  bool Refused(int result, const EntryInfo& info);

  IsoImage* m_image;
  FileFinder& m_finder;
  ImageReport& m_report;
  bool m_notesForJoliet;
  PreEpochStamps& m_preEpoch;
  std::string m_diskRoot;
  int m_weight = INT_MAX;
};

}  // namespace vexa::host
