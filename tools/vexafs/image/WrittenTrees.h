#pragma once
// The directory trees of the image as written: the image's first blocks are kept as the
// writer hands them out, until every folder of the ISO 9660 tree and of the Joliet tree has
// been read (libisofs lays all folders out before any file's data), and each folder's
// records are parsed into a flat list of entries. This is what readers find in the image,
// names as each tree holds them.

#include <cstddef>
#include <cstdint>
#include <queue>
#include <string>
#include <vector>

namespace vexafs::image {

struct WrittenEntry {
  uint32_t parent = 0;  // index in the same tree; the root is entry 0, its own parent
  std::string name;     // UTF-8 (ISO 9660: its own characters, version included)
  bool isFolder = false;
  uint32_t extent = 0;  // first block of the data (a folder's: its records)
  uint64_t size = 0;    // bytes of the first extent
  uint64_t nameAt = 0;  // where the name's bytes are in the image
  bool moreExtents = false;  // a file whose data goes on in further records of the same name
};

enum class TreeKind { Iso9660 = 0, Joliet = 1 };

class WrittenTrees {
 public:

  // The next bytes of the image, in order.
  void Add(const char* data, size_t count);
  // True once the trees asked for (those the image has) are read whole.
  bool complete() const { return m_described && m_pending.empty() && !m_failed; }
  // True once no more bytes are wanted: the trees are read whole, or cannot be.
  bool finished() const { return m_done; }
  bool hasTree(TreeKind kind) const { return !m_trees[static_cast<int>(kind)].empty(); }
  const std::vector<WrittenEntry>& tree(TreeKind kind) const { return m_trees[static_cast<int>(kind)]; }

 private:
  struct Folder {
    TreeKind kind;
    uint32_t entry;  // its index in the tree
    uint32_t extent;
    uint64_t size;
  };
  void Advance();
  void Forget();
  bool ReadDescriptors();
  void ReadFolder(const Folder& folder);
  void Queue(TreeKind kind, uint32_t entry, uint32_t extent, uint64_t size);

  std::vector<unsigned char> m_bytes;  // the image from byte m_base on
  uint64_t m_base = 0;
  struct LaterInImage {
    bool operator()(const Folder& a, const Folder& b) const { return a.extent > b.extent; }
  };
  std::priority_queue<Folder, std::vector<Folder>, LaterInImage> m_pending;
  std::vector<WrittenEntry> m_trees[2];
  bool m_described = false;
  bool m_failed = false;
  bool m_done = false;
};

}  // namespace vexafs::image
