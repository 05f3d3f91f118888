/*
 * Recurses through a mounted tree depth first: WalkFolder steps over a folder's children,
 * CheckChild matches each one to its node and to the disk, and a child folder leads back into
 * WalkFolder before its next sibling is asked for. The TreeWalk passed down gathers the result,
 * counting in seen how often each node turned up and holding a few open file handles. Whoever
 * starts the walk sets root first and owns those handles afterwards.
 */
#include "TreeWalk.h"

#include <stdio.h>
#include <wchar.h>

#include "ExpectedTime.h"
#include "FileReadChecks.h"
#include "HostChecks.h"
#include "HostInterfaces.h"

void CheckEntryConstants(void* entry) {
  CHECK_INT(Entry_GetValue64(entry), -1);
  CHECK_INT(Entry_GetExtensionCount(entry), 0);
  CHECK_PTR(Entry_GetExtension(entry, 0), NULL);
  CHECK_PTR(Entry_GetExtension(entry, -1), NULL);
  CHECK_PTR(Entry_FindExtension(entry, 33), NULL);
  Entry_RemoveExtension(entry, NULL);
  CHECK_INT(Entry_GetExtensionCount(entry), 0);
}

/* A NULL node means the entry has no known stamps, so the disk's own are expected and the
   comparison with the node is skipped. */
void CheckEntryInformation(void* entry, const wchar_t* diskPath, const TreeNode* node) {
  WIN32_FILE_ATTRIBUTE_DATA disk;
  if (!CHECK(GetFileAttributesExW(diskPath, GetFileExInfoStandard, &disk))) return;
  const int isFolder = (disk.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
  CHECK_INT(Entry_IsFolder(entry), isFolder);
  const uint64_t size = ((uint64_t)disk.nFileSizeHigh << 32) | disk.nFileSizeLow;
  if (!CHECK_INT(Entry_GetSize(entry), isFolder ? UINT64_MAX : size))
    fprintf(stderr, "  size of %ls\n", diskPath);

  /* Modification and access as set on the tree's nodes; creation as the disk reports it
     (not every file system can set it); each as the file system under test shows it. */
  FSDateTime time;
  /* One UTF-16 unit takes at most three UTF-8 bytes, so any path of full length fits. */
  char what[3 * kTreePathCapacity];
  if (WideCharToMultiByte(CP_UTF8, 0, diskPath, -1, what, sizeof what, NULL, NULL) == 0)
    what[0] = 0;
  const FILETIME written = ViewedStamp(kStampWritten, node != NULL ? node->modified : disk.ftLastWriteTime);
  const FILETIME accessed = ViewedStamp(kStampAccessed, node != NULL ? node->accessed : disk.ftLastAccessTime);
  const FILETIME created = ViewedStamp(kStampCreated, disk.ftCreationTime);
  CHECK_INT(Entry_GetModificationTime(entry, &time), 0);
  CheckDateTime(&time, &written, what);
  CHECK_INT(Entry_GetAccessTime(entry, &time), 0);
  CheckDateTime(&time, &accessed, what);
  CHECK_INT(Entry_GetCreationTime(entry, &time), 0);
  CheckDateTime(&time, &created, what);
  if (node != NULL) {
    CHECK_INT(isFolder, node->isFolder);
    if (!node->isFolder) CHECK_INT(size, node->size);
  }
}

/* A file entry: no children, and its contents. */
static void CheckFileEntry(TreeWalk* walk, void* entry, const TreeNode* node) {
  /* Starts out non-NULL, pointing at itself, so that the NULL check below proves the call cleared
     it. */
  void* child = (void*)&child;
  CHECK_INT(Entry_GetFirstChild(entry, &child), 5);
  CHECK_PTR(child, NULL);
  void* handle = OpenAndCheckFile(entry, node);
  if (handle == NULL) return;
  /* Only files above 4096 bytes qualify, and once kKeptHandles are held the rest are destroyed
     here. */
  if (walk->kept < kKeptHandles && node->size > 4096) {
    walk->keptHandles[walk->kept] = handle;
    walk->keptNodes[walk->kept] = node;
    ++walk->kept;
  } else {
    DestroyHandle(handle);
  }
}

/* A folder entry: no file to open, and its children. */
static void CheckFolderEntry(TreeWalk* walk, void* entry, const wchar_t* relative) {
  void* handle = (void*)&handle;
  CHECK_INT(Entry_OpenFile(entry, &handle), 3);
  CHECK_PTR(handle, NULL);
  WalkFolder(walk, entry, relative);
}

/* One child as handed out: what it is, then everything below it. */
static void CheckChild(TreeWalk* walk, void* child, const wchar_t* parent) {
  const wchar_t* name = Entry_GetName(child);
  if (!CHECK(name != NULL)) return;
  wchar_t relative[kTreePathCapacity], diskPath[kTreePathCapacity];
  /* A child of the root gets no leading backslash: "" and "a" give "a", then "a" and "b" give
     "a\b". */
  if (parent[0] == 0)
    _snwprintf(relative, kTreePathCapacity, L"%ls", name);
  else
    _snwprintf(relative, kTreePathCapacity, L"%ls\\%ls", parent, name);
  /* _snwprintf writes no terminator when the text fills the buffer. */
  relative[kTreePathCapacity - 1] = 0;
  const TreeNode* node = FindTreeNode(relative);
  if (!CHECK(node != NULL)) {
    fprintf(stderr, "  unexpected child %ls\n", relative);
    return;
  }
  size_t count = 0;
  /* The node's place in the array is its index in seen, so an entry handed out twice shows as 2
     and a missed one as 0. */
  ++walk->seen[node - TreeNodes(&count)];
  JoinTreePath(walk->root, relative, diskPath);
  CheckEntryConstants(child);
  CheckEntryInformation(child, diskPath, node);
  if (node->isFolder)
    CheckFolderEntry(walk, child, relative);
  else
    CheckFileEntry(walk, child, node);
}

void WalkFolder(TreeWalk* walk, void* folder, const wchar_t* relative) {
  void* child = (void*)&child;
  CHECK_INT(Entry_GetFirstChild(folder, &child), 0);
  size_t children = 0;
  while (child != NULL) {
    ++children;
    CheckChild(walk, child, relative);

    /* A clone is the host's own: it survives the child it was made from. */
    void* clone = Entry_Clone(child);
    CHECK(clone != NULL && clone != child);
    void* stale = clone;
    /* A clone is not the folder's current child: stepping from it must fail with 8 and leave the
       pointer as it was. */
    CHECK_INT(Entry_GetNextChild(folder, &stale), 8);
    CHECK_PTR(stale, clone);

    /* Copied before the step, because the clone is compared with it after child has moved on. */
    wchar_t name[kTreePathCapacity];
    _snwprintf(name, kTreePathCapacity, L"%ls", Entry_GetName(child));
    name[kTreePathCapacity - 1] = 0;
    const int32_t isFolder = Entry_IsFolder(child);
    /* The end of the folder is status 0 with child set to NULL, which ends the loop. */
    CHECK_INT(Entry_GetNextChild(folder, &child), 0);
    if (clone != NULL) {
      CHECK_TEXT(Entry_GetName(clone), name);
      CHECK_INT(Entry_IsFolder(clone), isFolder);
      DestroyThroughSlot(clone, kEntryDestructor, clone, "cloned entry");
    }
  }
  if (!CHECK_INT(children, CountTreeChildren(relative)))
    fprintf(stderr, "  children of \"%ls\"\n", relative);
}
