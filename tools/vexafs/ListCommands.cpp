// ls and tree: the entries as the host sees them.
#include <cstdio>
#include "tools/vexafs/CommandSupport.h"
#include "tools/vexafs/EntryFormat.h"
#include "tools/vexafs/FolderCycles.h"
#include "tools/vexafs/OsAccess.h"
#include "tools/vexafs/ShownText.h"

namespace vexa::host {

namespace {

void PrintJson(const nlohmann::json& value) { std::printf("%s\n", JsonText(value).c_str()); }

struct TreeCounts {
  uint64_t folders = 0;
  uint64_t files = 0;
  uint64_t bytes = 0;
};

// Sums up what lies below node. The node itself is left out, so the root does not appear in the
// folder count.
void Count(const EntryNode& node, TreeCounts& counts) {
  for (const EntryNode& child : node.children) {
    if (child.info.isFolder) {
      ++counts.folders;
      Count(child, counts);
    } else {
      ++counts.files;
      counts.bytes += child.info.size;
    }
  }
}

// indent holds the columns of the ancestors. A folder with siblings still to come passes a
// vertical line down to its children, the last one passes blanks, so no line runs on below a
// finished branch.
void PrintBranches(const EntryNode& node, const std::string& indent) {
  for (size_t i = 0; i < node.children.size(); ++i) {
    const bool last = i + 1 == node.children.size();
    const EntryNode& child = node.children[i];
    std::printf("%s%s%s\n", indent.c_str(), last ? "\u2514\u2500\u2500 " : "\u251c\u2500\u2500 ",
                Shown(child.info.name).c_str());
    if (child.info.isFolder) PrintBranches(child, indent + (last ? "    " : "\u2502   "));
  }
}

// Flattens the tree into one array in preorder: a folder comes directly before its contents, and
// the root is the first element.
void CollectJson(const EntryNode& node, nlohmann::json& out) {
  out.push_back(EntryJson(node.info));
  for (const EntryNode& child : node.children) CollectJson(child, out);
}

}  // namespace

int RunList(const CommonOptions& options, const std::string& folder, const std::string& path) {
  // Declared before target so that it is destroyed after it: the root's node only borrows its
  // entry.
  HostSession session;
  EntryNode target;
  if (!OpenEntry(options, folder, path, session, target)) return 1;
  std::vector<EntryNode> shown;
  // A folder is shown by its direct children, a file as a single row for itself.
  if (target.info.isFolder)
    shown = ListChildren(target);
  else
    shown.push_back(std::move(target));
  if (options.json) {
    nlohmann::json out = nlohmann::json::array();
    for (const EntryNode& node : shown) out.push_back(EntryJson(node.info));
    PrintJson(out);
  } else {
    std::printf("%s\n", ListingHeader().c_str());
    for (const EntryNode& node : shown) std::printf("%s\n", ListingLine(node.info).c_str());
  }
  return 0;
}

int RunTree(const CommonOptions& options, const std::string& folder) {
  HostSession session;
  if (!OpenFolder(options, folder, session)) return 1;
  EntryNode root = RootNode(session.root());
  ReadTree(root);
  // The notes go to standard error, so the JSON on standard output stays parseable. They come
  // before the listing in both forms.
  NoteCutFolders(root, os::AbsolutePath(folder));
  if (options.json) {
    nlohmann::json out = nlohmann::json::array();
    CollectJson(root, out);
    PrintJson(out);
    return 0;
  }
  TreeCounts counts;
  Count(root, counts);
  std::printf("%s\n", Shown(root.info.name).c_str());
  PrintBranches(root, "");
  std::printf("\n%llu folders, %llu files, %llu bytes (%s)\n",
              static_cast<unsigned long long>(counts.folders), static_cast<unsigned long long>(counts.files),
              static_cast<unsigned long long>(counts.bytes), HumanBytes(static_cast<double>(counts.bytes)).c_str());
  return 0;
}

}  // namespace vexa::host
