#include <stdio.h>
#include <wchar.h>
#include <wctype.h>

#include "FileReadChecks.h"
#include "HostChecks.h"
#include "HostInterfaces.h"
#include "HostRuns.h"
#include "TreeWalk.h"

enum { kConfigureHDFolder = 33, kHardDiskVolume = 2 };

/* Every slot a host calls on a volume; returns its root entry. */
static void* CheckVolume(void* volume, const wchar_t* folderName) {
  CHECK_INT(Volume_GetVolumeType(volume), kHardDiskVolume);
  CHECK_TEXT(Volume_GetVolumeName(volume), folderName);
  CHECK_INT(Volume_GetExtensionCount(volume), 0);
  CHECK_PTR(Volume_GetExtension(volume, 0), NULL);
  CHECK_PTR(Volume_GetExtension(volume, -1), NULL);
  CHECK_PTR(Volume_FindExtension(volume, kConfigureHDFolder), NULL);
  Volume_RemoveExtension(volume, NULL);
  CHECK_INT(Volume_GetExtensionCount(volume), 0);
  void* root = Volume_GetRootEntry(volume);
  if (CHECK(root != NULL)) CHECK_TEXT(Entry_GetName(root), folderName);
  return root;
}

/* Listings that are given back in the middle, run side by side, or named wrongly. */
static void CheckListingsOfRoot(void* root) {
  void* first = NULL;
  void* other = NULL;
  CHECK_INT(Entry_GetFirstChild(root, &first), 0);
  CHECK_INT(Entry_GetFirstChild(root, &other), 0);
  if (!CHECK(first != NULL && other != NULL && first != other)) return;
  wchar_t otherName[kTreePathCapacity];
  _snwprintf(otherName, kTreePathCapacity, L"%ls", Entry_GetName(other));
  otherName[kTreePathCapacity - 1] = 0;
  CHECK_TEXT(Entry_GetName(first), otherName);

  /* Advancing one listing does not move the other. */
  CHECK_INT(Entry_GetNextChild(root, &first), 0);
  if (!CHECK(first != NULL)) return;
  CHECK(wcscmp(Entry_GetName(first), otherName) != 0);
  CHECK_TEXT(Entry_GetName(other), otherName);

  /* Given back in the middle: gone, and no longer known to the parent. */
  void* released = first;
  CHECK_INT(Entry_ReleaseChild(root, &first), 0);
  CHECK_PTR(first, NULL);
  void* stale = released;
  CHECK_INT(Entry_ReleaseChild(root, &stale), 8);
  CHECK_PTR(stale, released);
  CHECK_INT(Entry_GetNextChild(root, &stale), 8);
  CHECK_PTR(stale, released);
  void* none = NULL;
  CHECK_INT(Entry_ReleaseChild(root, &none), 8);
  CHECK_INT(Entry_GetNextChild(root, &none), 8);
  CHECK_PTR(none, NULL);
  CHECK_INT(Entry_ReleaseChild(root, &other), 0);
  CHECK_PTR(other, NULL);
}

/* Paths that cannot be mounted leave the mounted volume as it was. */
static void CheckRefusedFolders(void* driver, void* configure, const wchar_t* root) {
  void* volume = Driver_GetVolume(driver, 0);
  wchar_t file[kTreePathCapacity], missing[kTreePathCapacity];
  JoinTreePath(root, L"small.bin", file);
  JoinTreePath(root, L"no such folder", missing);
  const wchar_t* refused[] = {NULL, L"", file, missing};
  for (size_t i = 0; i < sizeof refused / sizeof refused[0]; ++i) {
    CHECK_INT(Configure_SetFolder(configure, refused[i]), 8);
    CHECK_INT(Driver_GetVolumeCount(driver), 1);
    CHECK_PTR(Driver_GetVolume(driver, 0), volume);
  }
}

/* The same folder named in other letter case: a new volume named as the disk names it. */
static void CheckRemount(void* driver, void* configure, const wchar_t* root,
                         const wchar_t* folderName) {
  wchar_t upper[kTreePathCapacity];
  _snwprintf(upper, kTreePathCapacity, L"%ls", root);
  upper[kTreePathCapacity - 1] = 0;
  for (wchar_t* c = wcsrchr(upper, L'\\') + 1; *c != 0; ++c) *c = (wchar_t)towupper(*c);
  void* old = Driver_GetVolume(driver, 0);
  CHECK_INT(Configure_SetFolder(configure, upper), 0);
  CHECK_INT(Driver_GetVolumeCount(driver), 1);
  void* volume = Driver_GetVolume(driver, 0);
  CHECK(volume != NULL && volume != old); /* built while the old one still lived */
  if (volume == NULL) return;
  void* root2 = CheckVolume(volume, folderName);
  if (root2 == NULL) return;
  size_t children = 0;
  void* child = NULL;
  CHECK_INT(Entry_GetFirstChild(root2, &child), 0);
  for (; child != NULL; ++children) CHECK_INT(Entry_GetNextChild(root2, &child), 0);
  CHECK_INT(children, CountTreeChildren(L""));
}

/* An entry the host cloned lives on without driver or volume. */
static void CheckCloneAfterDriver(void* clone, const wchar_t* folderName) {
  CHECK_TEXT(Entry_GetName(clone), folderName);
  CHECK_INT(Entry_IsFolder(clone), 1);
  void* child = NULL;
  CHECK_INT(Entry_GetFirstChild(clone, &child), 0);
  CHECK(child != NULL);
  if (child != NULL) CHECK_INT(Entry_ReleaseChild(clone, &child), 0);
  DestroyThroughSlot(clone, kEntryDestructor, clone, "cloned root entry");
}

static void CheckMountedTree(const PluginExports* exports, const wchar_t* root) {
  const wchar_t* folderName = wcsrchr(root, L'\\') + 1;
  void* driver = exports->CreateDriver();
  if (!CHECK(driver != NULL)) return;
  void* configure = Driver_FindExtension(driver, kConfigureHDFolder);
  if (!CHECK(configure != NULL)) return;

  CHECK_INT(Configure_SetFolder(configure, root), 0);
  CHECK_INT(Driver_GetVolumeCount(driver), 1);
  void* volume = Driver_GetVolume(driver, 0);
  CHECK_PTR(Driver_GetVolume(driver, 7), volume);
  void* rootEntry = volume != NULL ? CheckVolume(volume, folderName) : NULL;
  if (rootEntry == NULL) {
    DestroyThroughSlot(driver, kDriverDestructor, driver, "driver");
    return;
  }
  CheckEntryConstants(rootEntry);
  CheckEntryInformation(rootEntry, root, NULL);
  CheckListingsOfRoot(rootEntry);

  TreeWalk walk = {root, {0}, {NULL}, {NULL}, 0};
  WalkFolder(&walk, rootEntry, L"");
  size_t count = 0;
  const TreeNode* nodes = TreeNodes(&count);
  for (size_t i = 0; i < count; ++i)
    if (!CHECK_INT(walk.seen[i], 1)) fprintf(stderr, "  times %ls was handed out\n", nodes[i].path);
  CHECK_INT(walk.kept, kKeptHandles);

  CheckRefusedFolders(driver, configure, root);
  void* clone = Entry_Clone(rootEntry);
  CHECK(clone != NULL);
  void* running = NULL; /* a listing the host never ends: the old volume's end ends it */
  CHECK_INT(Entry_GetFirstChild(rootEntry, &running), 0);
  CheckRemount(driver, configure, root, folderName);

  DestroyThroughSlot(configure, kConfigureDestructor, driver, "configured driver's extension");
  if (clone != NULL) CheckCloneAfterDriver(clone, folderName);
  for (size_t i = 0; i < walk.kept; ++i) {
    CheckWholeContents(walk.keptHandles[i], walk.keptNodes[i]);
    DestroyHandle(walk.keptHandles[i]);
  }
}

/* The name the system gives a share root: as a search for it lists it, or else (where no
   folder lists a share root) its path. */
static void ShareRootName(const wchar_t* share, wchar_t* name) {
  WIN32_FIND_DATAW found;
  HANDLE search = FindFirstFileW(share, &found);
  _snwprintf(name, kTreePathCapacity, L"%ls", search != INVALID_HANDLE_VALUE ? found.cFileName : share);
  name[kTreePathCapacity - 1] = 0;
  if (search != INVALID_HANDLE_VALUE) FindClose(search);
}

/* The share root mounted: its name, its one child (the tree's folder) with the child's whole
   tree walked and read through the share's paths. */
static void CheckMountedShareRoot(const PluginExports* exports, const wchar_t* share, const wchar_t* tree) {
  void* driver = exports->CreateDriver();
  if (!CHECK(driver != NULL)) return;
  void* configure = Driver_FindExtension(driver, kConfigureHDFolder);
  if (CHECK(configure != NULL) && CHECK_INT(Configure_SetFolder(configure, share), 0)) {
    wchar_t name[kTreePathCapacity];
    ShareRootName(share, name);
    void* volume = Driver_GetVolume(driver, 0);
    void* root = volume != NULL ? CheckVolume(volume, name) : NULL;
    if (CHECK(root != NULL)) {
      CheckEntryConstants(root);
      CheckEntryInformation(root, share, NULL);
      void* child = NULL;
      CHECK_INT(Entry_GetFirstChild(root, &child), 0);
      if (CHECK(child != NULL)) {
        CHECK_TEXT(Entry_GetName(child), wcsrchr(tree, L'\\') + 1);
        CheckEntryInformation(child, tree, NULL);
        TreeWalk walk = {tree, {0}, {NULL}, {NULL}, 0};
        WalkFolder(&walk, child, L"");
        for (size_t i = 0; i < walk.kept; ++i) DestroyHandle(walk.keptHandles[i]);
        CHECK_INT(Entry_GetNextChild(root, &child), 0);
        CHECK_PTR(child, NULL); /* the tree is all the share holds */
      }
    }
  }
  DestroyThroughSlot(driver, kDriverDestructor, driver, "driver of the share root");
}

void CheckShareTree(const PluginExports* exports, const wchar_t* share) {
  wchar_t parent[kTreePathCapacity], root[kTreePathCapacity];
  _snwprintf(parent, kTreePathCapacity, L"%ls\\", share);
  parent[kTreePathCapacity - 1] = 0;
  if (CHECK(MakeTreeIn(parent, root))) CheckMountedTree(exports, root);
  /* That walk read every file and listed every folder, which moved their access times: the
     share root is walked over the tree made anew. */
  if (CHECK(MakeTreeIn(parent, root))) CheckMountedShareRoot(exports, share, root);
  RemoveTree(root);
}

void CheckTree(const PluginExports* exports) {
  wchar_t root[kTreePathCapacity];
  if (CHECK(MakeTree(root))) CheckMountedTree(exports, root);
  RemoveTree(root);
}

void CheckTreeAt(const PluginExports* exports, const wchar_t* root) {
  if (CHECK(MakeTreeAt(root))) CheckMountedTree(exports, root);
  RemoveTree(root);
}
