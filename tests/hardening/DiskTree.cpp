/*
 * Walks the folder recursively, loading each file's whole content into memory.
 */
#include "tests/hardening/DiskTree.h"

#include <algorithm>
#include <fstream>
#include <iterator>

namespace vexa::test {

DiskTree ReadDiskTree(const std::filesystem::path& root) {
  DiskTree tree;
  // The iterator does not yield the root itself.
  tree.folders.push_back("");
  for (auto it = std::filesystem::recursive_directory_iterator(root); it != std::filesystem::recursive_directory_iterator(); ++it) {
    const std::string path = it->path().lexically_relative(root).generic_u8string();
    if (it->is_directory()) {
      tree.folders.push_back(path);
    } else {
      // Binary mode keeps Windows from translating line ends.
      std::ifstream in(it->path(), std::ios::binary);
      tree.files[path] = std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
  }
  // Directory iteration has no specified order.
  std::sort(tree.folders.begin(), tree.folders.end());
  return tree;
}

}  // namespace vexa::test
