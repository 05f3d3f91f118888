#pragma once
// The loop rule on the tool's own side: a folder that is the same folder on disk as one of
// its ancestors on the way from the root (a link back up the tree) is cut, as the plug-in
// cuts it (it lists such a folder as empty). A walk enters and leaves folders in order and
// holds the identities of the folders on its current path only; the cut folders are told to
// the user as notes, not as differences.

#include <cstddef>
#include <optional>
#include <string>
#include <vector>
#include "tools/vexafs/disk/FolderIdentity.h"

namespace vexa::host {

class FolderCycles {
 public:
  // Enters the folder at diskPath (relative path shown: path). Returns the relative path of
  // the ancestor it is the same folder as, and then does not enter it; otherwise enters it,
  // to be left by Leave. A folder whose identity cannot be read is entered.
  std::optional<std::string> Enter(const std::string& diskPath, const std::string& path);
  void Leave();
  // Leaves folders until count are entered.
  void LeaveTo(size_t count);

 private:
  struct Ancestor {
    os::FolderIdentity identity;
    std::string path;
    bool known = false;
  };
  std::vector<Ancestor> m_ancestors;
};

// "vexafs: note: path: the same folder as ancestor; cut, not followed" on standard error.
void NoteCut(const std::string& path, const std::string& ancestor);

// The notes of the cut folders met by a walk of the plug-in's tree (mounted from diskRoot),
// told each folder as the walk meets it, a folder before what it holds. Below a cut folder,
// or a name that is no path on disk, nothing is looked at on disk.
class CutFolderNotes {
 public:
  explicit CutFolderNotes(const std::string& diskRoot);
  // The folder at path (relative to the root), depth 1 for the root's children; onDisk:
  // its name is a safe name (NameSafety.h). True when it is cut (then noted).
  bool Folder(size_t depth, const std::string& path, bool onDisk);

 private:
  std::string m_diskRoot;
  FolderCycles m_cycles;    // the root and the folders entered on the current path
  size_t m_skipBelow = 0;   // depth of a cut or unsafe folder being walked, 0 when none
};

}  // namespace vexa::host
