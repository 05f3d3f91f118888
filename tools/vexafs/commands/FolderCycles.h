#pragma once
// The loop rule on the tool's own side: a folder that is the same folder on disk as one of
// its ancestors on the way from the root (a link back up the tree) is cut, as the plug-in
// cuts it (it lists such a folder as empty). A walk enters and leaves folders in order and
// holds the folders on its current path only; their identities are read when a folder is
// asked about, each at most once. The cut folders are told to the user as notes, not as
// differences.

#include <cstddef>
#include <optional>
#include <string>
#include <vector>
#include "tools/vexafs/disk/FolderIdentity.h"

namespace vexafs::commands {

class FolderCycles {
 public:
  // Enters the folder at diskPath (relative path shown: path), to be left by Leave; known is
  // its identity when the caller has it already, else it is read when needed.
  void Enter(const std::string& diskPath, const std::string& path,
             const std::optional<os::FolderIdentity>& known = std::nullopt);
  // The relative path of the ancestor that the folder entered last is the same folder as;
  // nothing when there is none or its identity cannot be read.
  std::optional<std::string> SameAsAncestor();
  void Leave();
  // Leaves folders until count are entered.
  void LeaveTo(size_t count);

 private:
  struct Ancestor {
    std::string diskPath;
    std::string path;
    std::optional<os::FolderIdentity> identity;
    bool asked = false;  // identity read (or given)
  };
  const std::optional<os::FolderIdentity>& IdentityOf(Ancestor& folder);

  std::vector<Ancestor> m_ancestors;
};

// "vexafs: note: path: the same folder as ancestor; cut, not followed" on standard error.
void NoteCut(const std::string& path, const std::string& ancestor);

// The notes of the cut folders met by a walk of the plug-in's tree (mounted from diskRoot).
// The plug-in lists a cut folder as empty, so only the folders it shows empty are looked at
// on disk (with their ancestors, each once); below a name that is no path on disk nothing is.
class CutFolderNotes {
 public:
  explicit CutFolderNotes(const std::string& diskRoot);
  // The folder at path (relative to the root), depth 1 for the root's children, as the walk
  // meets it, before what it holds; onDisk: its name is a safe name (NameSafety.h).
  void Folder(size_t depth, const std::string& path, bool onDisk);
  // The folder last met by Folder, at depth, shown empty by the plug-in: true when it is cut
  // (then noted).
  bool Empty(size_t depth, const std::string& path);

 private:
  std::string m_diskRoot;
  FolderCycles m_cycles;    // the root and the folders entered on the current path
  size_t m_skipBelow = 0;   // depth of an unsafe folder being walked, 0 when none
};

}  // namespace vexafs::commands
