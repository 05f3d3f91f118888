#include "TreeOnDisk.h"

#include <stdio.h>
#include <wchar.h>

/* Stamps in summer and in winter, so that a zone with daylight saving sees both. */
#define STAMP(y, mo, d, h, mi, s) \
  { (y), (mo), (d), (h), (mi), (s) }
typedef struct Stamp {
  WORD year, month, day, hour, minute, second;
} Stamp;

typedef struct NodeShape {
  const wchar_t* path;
  int isFolder;
  uint32_t size;
  Stamp modified;
  Stamp accessed;
} NodeShape;

static const NodeShape kShapes[] = {
    {L"empty.txt", 0, 0, STAMP(2019, 7, 15, 10, 20, 30), STAMP(2020, 1, 10, 8, 9, 10)},
    {L"small.bin", 0, 10, STAMP(2001, 2, 3, 4, 5, 6), STAMP(2021, 8, 1, 23, 59, 59)},
    {L"Mixed Case Name.TXT", 0, 4096, STAMP(2010, 12, 31, 23, 30, 0), STAMP(2011, 6, 30, 0, 0, 1)},
    {L"big.dat", 0, 300001, STAMP(2022, 3, 27, 0, 59, 59), STAMP(2022, 10, 30, 1, 30, 0)},
    {L"\u00c4rger \u03b1\u03b2\u03b3 \u0416.txt", 0, 777, STAMP(1999, 12, 31, 12, 0, 0),
     STAMP(2000, 7, 4, 6, 7, 8)},
    {L".hidden", 0, 5, STAMP(2015, 5, 5, 5, 5, 5), STAMP(2016, 2, 29, 12, 34, 56)},
    {L"sub", 1, 0, STAMP(2018, 6, 1, 12, 0, 0), STAMP(2018, 1, 1, 0, 0, 0)},
    {L"sub\\inner.txt", 0, 1234, STAMP(2017, 11, 11, 11, 11, 11), STAMP(2017, 8, 8, 8, 8, 8)},
    {L"sub\\deeper", 1, 0, STAMP(2014, 2, 14, 14, 14, 14), STAMP(2014, 9, 9, 9, 9, 9)},
    {L"sub\\deeper\\leaf.bin", 0, 65537, STAMP(2013, 3, 13, 13, 13, 13),
     STAMP(2013, 7, 7, 7, 7, 7)},
    {L"sub\\deeper\\nothing", 1, 0, STAMP(2012, 1, 2, 3, 4, 5), STAMP(2012, 6, 7, 8, 9, 10)},
    {L"empty folder", 1, 0, STAMP(2009, 9, 9, 9, 9, 9), STAMP(2009, 12, 12, 12, 12, 12)},
    {L"zeta", 1, 0, STAMP(2008, 8, 8, 8, 8, 8), STAMP(2008, 3, 3, 3, 3, 3)},
    {L"zeta\\one.txt", 0, 1, STAMP(2007, 7, 7, 7, 7, 7), STAMP(2007, 1, 1, 1, 1, 1)},
};
/* Names that differ from another file of their folder only in letter case: files of their
   own on a case-sensitive folder, with sizes of their own. */
static const NodeShape kCaseTwinShapes[] = {
    {L"zeta\\ONE.TXT", 0, 3, STAMP(2006, 6, 6, 6, 6, 6), STAMP(2006, 12, 6, 6, 6, 6)},
    {L"zeta\\One.txt", 0, 2, STAMP(2005, 5, 5, 5, 5, 6), STAMP(2005, 11, 5, 5, 5, 6)},
    {L"SMALL.BIN", 0, 20, STAMP(2004, 4, 4, 4, 4, 4), STAMP(2004, 8, 4, 4, 4, 4)},
};
enum {
  kPlainCount = sizeof kShapes / sizeof kShapes[0],
  kTwinCount = sizeof kCaseTwinShapes / sizeof kCaseTwinShapes[0],
  kNodeCapacity = kPlainCount + kTwinCount
};

static TreeNode g_nodes[kNodeCapacity];
static size_t g_nodeCount = 0;
static int g_caseTwins = 0;

void IncludeCaseTwins(void) {
  g_caseTwins = 1;
  g_nodeCount = 0;
}

static FILETIME ToFileTime(Stamp stamp) {
  /* The third field is the day of the week, which SystemTimeToFileTime ignores; the stamp is taken
     as UTC. */
  SYSTEMTIME system = {stamp.year,   stamp.month,  0, stamp.day, stamp.hour,
                       stamp.minute, stamp.second, 0};
  FILETIME file = {0, 0};
  SystemTimeToFileTime(&system, &file);
  return file;
}

const TreeNode* TreeNodes(size_t* count) {
  if (g_nodeCount == 0) {
    for (size_t i = 0; i < kNodeCapacity; ++i) {
      const NodeShape* shape = i < kPlainCount ? &kShapes[i] : &kCaseTwinShapes[i - kPlainCount];
      g_nodes[i].path = shape->path;
      g_nodes[i].isFolder = shape->isFolder;
      g_nodes[i].size = shape->size;
      g_nodes[i].modified = ToFileTime(shape->modified);
      g_nodes[i].accessed = ToFileTime(shape->accessed);
    }
    g_nodeCount = g_caseTwins ? kNodeCapacity : kPlainCount;
  }
  *count = g_nodeCount;
  return g_nodes;
}

const TreeNode* FindTreeNode(const wchar_t* path) {
  size_t count = 0;
  const TreeNode* nodes = TreeNodes(&count);
  for (size_t i = 0; i < count; ++i)
    if (wcscmp(nodes[i].path, path) == 0) return &nodes[i];
  return NULL;
}

uint8_t TreeContentByte(const TreeNode* node, uint32_t offset) {
  /* The node must point into g_nodes, because its index seeds the bytes. The sum wraps at 32 bits
     and its top byte is kept: for small.bin, index 1, offset 0 gives 0x9E3817E8 and so 0x9E, and
     offset 1 gives 0x3C. */
  const uint32_t seed = (uint32_t)(node - g_nodes) * 40503u;
  return (uint8_t)(((offset + 1u) * 2654435761u + seed) >> 24);
}

void JoinTreePath(const wchar_t* root, const wchar_t* relative, wchar_t* out) {
  _snwprintf(out, kTreePathCapacity, L"%ls\\%ls", root, relative);
  /* _snwprintf writes no terminator when the text fills the buffer, so an overlong path is cut
     here. */
  out[kTreePathCapacity - 1] = 0;
}

static int WriteContents(HANDLE file, const TreeNode* node) {
  uint8_t buffer[4096];
  for (uint32_t done = 0; done < node->size;) {
    /* The 300001 bytes of big.dat take 73 full chunks and a last one of 993; a size of 0 skips the
       loop and counts as success. */
    const uint32_t chunk =
        node->size - done < sizeof buffer ? node->size - done : (uint32_t)sizeof buffer;
    for (uint32_t i = 0; i < chunk; ++i) buffer[i] = TreeContentByte(node, done + i);
    DWORD written = 0;
    if (!WriteFile(file, buffer, chunk, &written, NULL) || written != chunk) return 0;
    done += chunk;
  }
  return 1;
}

/* Opens an existing file or folder for setting its times. */
static HANDLE OpenForTimes(const wchar_t* path) {
  /* CreateFileW opens a folder only with FILE_FLAG_BACKUP_SEMANTICS. */
  return CreateFileW(path, FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE, NULL,
                     OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, NULL);
}

static int SetTimes(const wchar_t* path, const TreeNode* node) {
  HANDLE handle = OpenForTimes(path);
  if (handle == INVALID_HANDLE_VALUE) return 0;
  /* The NULL leaves the creation time as the file system set it. */
  const int ok = SetFileTime(handle, NULL, &node->accessed, &node->modified) != 0;
  CloseHandle(handle);
  return ok;
}

int MakeTree(wchar_t* root) {
  wchar_t temp[kTreePathCapacity];
  if (GetTempPathW(kTreePathCapacity, temp) == 0) return 0;
  /* GetTempPathW ends its result with a backslash, which MakeTreeIn needs because it appends the
     folder name directly. */
  return MakeTreeIn(temp, root);
}

int MakeTreeIn(const wchar_t* parent, wchar_t* root) {
  _snwprintf(root, kTreePathCapacity, L"%lsvexa-abi-tree-%lu", parent,
             (unsigned long)GetCurrentProcessId());
  root[kTreePathCapacity - 1] = 0;
  RemoveTree(root);
  return CreateDirectoryW(root, NULL) && MakeTreeAt(root);
}

int MakeTreeAt(const wchar_t* root) {
  size_t count = 0;
  const TreeNode* nodes = TreeNodes(&count);
  wchar_t path[kTreePathCapacity];
  for (size_t i = 0; i < count; ++i) {
    JoinTreePath(root, nodes[i].path, path);
    if (nodes[i].isFolder) {
      if (!CreateDirectoryW(path, NULL) && !(g_caseTwins && GetLastError() == ERROR_ALREADY_EXISTS)) return 0;
      continue;
    }
    /* An existing name wins over its other cases: the files made beforehand are filled. */
    HANDLE file = CreateFileW(path, GENERIC_WRITE, 0, NULL, g_caseTwins ? CREATE_ALWAYS : CREATE_NEW,
                              FILE_ATTRIBUTE_NORMAL, NULL);
    if (file == INVALID_HANDLE_VALUE) return 0;
    const int written = WriteContents(file, &nodes[i]);
    CloseHandle(file);
    if (!written || !SetTimes(path, &nodes[i])) return 0;
  }
  /* Folders last, deepest first: making their contents moved their times. */
  for (size_t i = count; i-- > 0;) {
    JoinTreePath(root, nodes[i].path, path);
    if (nodes[i].isFolder && !SetTimes(path, &nodes[i])) return 0;
  }
  return 1;
}

/* Deletes by table name only and ignores failures, so it also clears a half-made tree. A folder
   holding anything else stays, since RemoveDirectoryW takes only empty ones. */
void RemoveTree(const wchar_t* root) {
  size_t count = 0;
  const TreeNode* nodes = TreeNodes(&count);
  wchar_t path[kTreePathCapacity];
  for (size_t i = count; i-- > 0;) {
    JoinTreePath(root, nodes[i].path, path);
    if (nodes[i].isFolder)
      RemoveDirectoryW(path);
    else
      DeleteFileW(path);
  }
  RemoveDirectoryW(root);
}

size_t CountTreeChildren(const wchar_t* parent) {
  size_t count = 0, children = 0;
  const TreeNode* nodes = TreeNodes(&count);
  const size_t length = wcslen(parent);
  for (size_t i = 0; i < count; ++i) {
    const wchar_t* path = nodes[i].path;
    const wchar_t* last = wcsrchr(path, L'\\');
    const size_t parentLength = last == NULL ? 0 : (size_t)(last - path);
    /* Comparing lengths first keeps grandchildren out: for "sub", inner.txt and deeper count, but
       "sub\deeper\leaf.bin" has a parent length of 10, not 3. For the root both lengths are 0 and
       the nine top-level nodes match. */
    if (parentLength == length && wcsncmp(path, parent, length) == 0) ++children;
  }
  return children;
}
