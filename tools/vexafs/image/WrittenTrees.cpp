#include "tools/vexafs/image/WrittenTrees.h"

#include <algorithm>
#include <cstring>
#include "conversions/TextConversion.h"

namespace vexafs::image {

namespace {

constexpr size_t kLogicalBlock = 2048;
constexpr size_t kFirstDescriptor = 16;
// A bound on what is kept: the folders still to be read of a tree of millions of entries fit
// well below it.
constexpr size_t kMostKept = size_t{512} << 20;
constexpr uint64_t kForgetAtOnce = uint64_t{4} << 20;
constexpr unsigned char kFolderFlag = 0x02;
constexpr unsigned char kMoreExtentsFlag = 0x80;

uint32_t Little32(const unsigned char* at) {
  return uint32_t{at[0]} | uint32_t{at[1]} << 8 | uint32_t{at[2]} << 16 | uint32_t{at[3]} << 24;
}

std::string JolietName(const unsigned char* at, size_t length) {
  vexa::conversions::WideText wide;
  for (size_t i = 0; i + 1 < length; i += 2) wide.push_back(static_cast<wchar16>(at[i] << 8 | at[i + 1]));
  return vexa::conversions::Utf8(wide);
}

}  // namespace

void WrittenTrees::Add(const char* data, size_t count) {
  if (m_done) return;
  m_bytes.insert(m_bytes.end(), data, data + count);
  Advance();
  Forget();
  if (m_bytes.size() > kMostKept) m_failed = true;
  if (complete() || m_failed) {
    m_done = true;
    std::vector<unsigned char>().swap(m_bytes);
  }
}

void WrittenTrees::Advance() {
  if (!m_described && !(m_described = ReadDescriptors())) return;
  while (!m_pending.empty() && !m_failed) {
    const Folder folder = m_pending.top();  // the first in the image of those to read
    if (uint64_t{folder.extent} * kLogicalBlock < m_base) {  // before what is kept: not the layout read here
      m_failed = true;
      return;
    }
    if (uint64_t{folder.extent} * kLogicalBlock + folder.size > m_base + m_bytes.size()) return;  // not yet written
    m_pending.pop();
    ReadFolder(folder);
  }
}

// Drops the bytes before the first folder still to be read (now and then, not per chunk).
void WrittenTrees::Forget() {
  if (!m_described) return;
  const uint64_t first = m_pending.empty() ? m_base + m_bytes.size() : uint64_t{m_pending.top().extent} * kLogicalBlock;
  const uint64_t drop = std::min<uint64_t>(first - m_base, m_bytes.size());
  if (drop < kForgetAtOnce) return;
  m_bytes.erase(m_bytes.begin(), m_bytes.begin() + static_cast<std::ptrdiff_t>(drop));
  m_base += drop;
}

// The primary descriptor's root and a Joliet descriptor's (escape sequence %/@, %/C or %/E).
bool WrittenTrees::ReadDescriptors() {
  for (size_t block = kFirstDescriptor;; ++block) {
    if ((block + 1) * kLogicalBlock > m_bytes.size()) return false;
    const unsigned char* at = m_bytes.data() + block * kLogicalBlock;
    if (std::memcmp(at + 1, "CD001", 5) != 0 || at[0] == 255) return true;
    const bool joliet = at[0] == 2 && at[88] == '%' && at[89] == '/' && (at[90] == '@' || at[90] == 'C' || at[90] == 'E');
    if (at[0] != 1 && !joliet) continue;
    const TreeKind kind = joliet ? TreeKind::Joliet : TreeKind::Iso9660;
    auto& tree = m_trees[static_cast<int>(kind)];
    if (!tree.empty()) continue;
    const unsigned char* root = at + 156;
    tree.push_back(WrittenEntry{0, std::string(), true, Little32(root + 2), Little32(root + 10)});
    Queue(kind, 0, Little32(root + 2), Little32(root + 10));
  }
}

void WrittenTrees::Queue(TreeKind kind, uint32_t entry, uint32_t extent, uint64_t size) {
  m_pending.push(Folder{kind, entry, extent, size});
}

void WrittenTrees::ReadFolder(const Folder& folder) {
  auto& tree = m_trees[static_cast<int>(folder.kind)];
  const unsigned char* start = m_bytes.data() + (uint64_t{folder.extent} * kLogicalBlock - m_base);
  bool continuing = false;  // the record before had more extents of the same file
  for (size_t at = 0; at < folder.size;) {
    const unsigned char* record = start + at;
    const size_t length = record[0];
    if (length == 0) {  // records do not cross blocks: the rest of this block is empty
      at = (at / kLogicalBlock + 1) * kLogicalBlock;
      continue;
    }
    if (length < 34 || at + length > folder.size || 33 + size_t{record[32]} > length) {
      m_failed = true;
      return;
    }
    at += length;
    const size_t nameLength = record[32];
    const unsigned char flags = record[25];
    const bool more = (flags & kMoreExtentsFlag) != 0;
    const bool self = nameLength == 1 && (record[33] == 0 || record[33] == 1);  // "." and ".."
    if (self || continuing) {
      continuing = more;
      continue;
    }
    continuing = more;
    WrittenEntry entry;
    entry.parent = folder.entry;
    entry.name = folder.kind == TreeKind::Joliet ? JolietName(record + 33, nameLength)
                                                 : std::string(reinterpret_cast<const char*>(record + 33), nameLength);
    entry.isFolder = (flags & kFolderFlag) != 0;
    entry.extent = Little32(record + 2);
    entry.size = Little32(record + 10);
    entry.nameAt = uint64_t{folder.extent} * kLogicalBlock + (at - length) + 33;
    entry.moreExtents = more;
    tree.push_back(entry);
    if (entry.isFolder)
      Queue(folder.kind, static_cast<uint32_t>(tree.size() - 1), entry.extent, entry.size);
  }
}

}  // namespace vexafs::image
