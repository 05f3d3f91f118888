#pragma once
// The loop rule on the tool's own side: a folder that is the same folder on disk as one of
// its ancestors on the way from the root (a link back up the tree) is cut, as the plug-in
// cuts it (it lists such a folder as empty). A walk enters and leaves folders in order; the
// cut folders are told to the user as notes, not as differences.

#include <optional>
#include <string>
#include <vector>
#include "tools/vexafs/FolderIdentity.h"
#include "tools/vexafs/PluginTree.h"

namespace vexa::host {

class FolderCycles {
 public:
  // Enters the folder at diskPath (relative path shown: path). Returns the relative path of
  // the ancestor it is the same folder as, and then does not enter it; otherwise enters it,
  // to be left by Leave. A folder whose identity cannot be read is entered.
  std::optional<std::string> Enter(const std::string& diskPath, const std::string& path);
  void Leave();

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

// Notes every folder of a tree read through the plug-in (root mounted from diskRoot) that is
// one of its own ancestors on disk.
void NoteCutFolders(const EntryNode& root, const std::string& diskRoot);

}  // namespace vexa::host
