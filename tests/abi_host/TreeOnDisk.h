#ifndef VEXA_ABI_HOST_TREE_ON_DISK_H
#define VEXA_ABI_HOST_TREE_ON_DISK_H
/* The folder tree the host mounts: made on disk with the system's own calls, with known
   names, sizes, contents and time stamps, so that what the plug-in reports can be compared
   with what was put there. */

#include <stddef.h>
#include <stdint.h>
#include <windows.h>

typedef struct TreeNode {
  const wchar_t* path; /* below the root, backslash separated */
  int isFolder;
  uint32_t size;     /* files only */
  FILETIME modified; /* UTC, as set on disk */
  FILETIME accessed;
} TreeNode;

enum { kTreePathCapacity = MAX_PATH };

/* From now on the tree also holds files whose names differ from another file's of their
   folder only in letter case (a case-sensitive folder's). Wine makes no such file (a name
   reaches any file of the same name in another case), so each name of the tree that has a
   twin must exist as a file already, made outside Wine; MakeTreeAt fills them. */
void IncludeCaseTwins(void);

/* The nodes, parents before their children. */
const TreeNode* TreeNodes(size_t* count);

/* The node at root-relative path, or NULL. */
const TreeNode* FindTreeNode(const wchar_t* path);

/* How many nodes lie directly in the folder at root-relative path parent ("" for the root). */
size_t CountTreeChildren(const wchar_t* parent);

/* Byte `offset` of a file node's contents. */
uint8_t TreeContentByte(const TreeNode* node, uint32_t offset);

/* Makes the tree in a fresh folder under the temporary folder and writes that folder's path
   to root (kTreePathCapacity characters). Returns 0 on failure. */
int MakeTree(wchar_t* root);

/* The same in the folder parent (ending in a separator). */
int MakeTreeIn(const wchar_t* parent, wchar_t* root);

/* The tree made in the existing folder root. */
int MakeTreeAt(const wchar_t* root);

/* Removes everything MakeTree made. */
void RemoveTree(const wchar_t* root);

/* root + "\" + relative into out (kTreePathCapacity characters). */
void JoinTreePath(const wchar_t* root, const wchar_t* relative, wchar_t* out);

#endif
