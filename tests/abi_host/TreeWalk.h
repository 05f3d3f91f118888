#ifndef VEXA_ABI_HOST_TREE_WALK_H
#define VEXA_ABI_HOST_TREE_WALK_H
/* A complete walk of a mounted tree with GetFirstChild/GetNextChild, checking every entry
   against the tree on disk and reading every file. */

#include "TreeOnDisk.h"

enum { kKeptHandles = 2 };

typedef struct TreeWalk {
  const wchar_t* root;             /* the mounted folder on disk */
  size_t seen[64];                 /* per node: how often it was handed out */
  void* keptHandles[kKeptHandles]; /* handles left open for after the driver is gone */
  const TreeNode* keptNodes[kKeptHandles];
  size_t kept;
} TreeWalk;

/* Checks the slots of one entry that do not depend on what it is. */
void CheckEntryConstants(void* entry);

/* Checks an entry's size and three times against the disk (folder sizes are all ones). */
void CheckEntryInformation(void* entry, const wchar_t* diskPath, const TreeNode* node);

/* Walks the folder entry at root-relative path relative ("" for the root). */
void WalkFolder(TreeWalk* walk, void* folder, const wchar_t* relative);

#endif
