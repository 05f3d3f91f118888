#include <stdio.h>
#include <wchar.h>

#include "HostChecks.h"
#include "HostInterfaces.h"
#include "HostRuns.h"
#include "TreeOnDisk.h"

enum { kConfigureFolderType = 33, kSettledCycles = 100 };

/* The process's committed private memory: what it would take from the page file. */
static size_t CommittedBytes(void) {
  size_t total = 0;
  MEMORY_BASIC_INFORMATION region;
  for (const BYTE* at = NULL; VirtualQuery(at, &region, sizeof region) == sizeof region;) {
    if (region.State == MEM_COMMIT && region.Type == MEM_PRIVATE) total += region.RegionSize;
    const BYTE* next = (const BYTE*)region.BaseAddress + region.RegionSize;
    if (next <= at) break;
    at = next;
  }
  return total;
}

/* Counts, per node, how often the folder's walk handed it out; returns the entries seen. */
static size_t CountBelow(void* folder, const wchar_t* relative, size_t* seen) {
  size_t entries = 0;
  void* child = NULL;
  if (Entry_GetFirstChild(folder, &child) != 0) return 0;
  while (child != NULL) {
    wchar_t path[kTreePathCapacity];
    _snwprintf(path, kTreePathCapacity, relative[0] == 0 ? L"%ls%ls" : L"%ls\\%ls", relative, Entry_GetName(child));
    path[kTreePathCapacity - 1] = 0;
    const TreeNode* node = FindTreeNode(path);
    if (node != NULL) {
      size_t count = 0;
      ++seen[node - TreeNodes(&count)];
      ++entries;
      if (Entry_IsFolder(child)) entries += CountBelow(child, path, seen);
    }
    /* A refused step leaves the child as it was: the walk ends there rather than loop. */
    if (Entry_GetNextChild(folder, &child) != 0) break;
  }
  return entries;
}

/* One host session: load, mount, walk, unload. Returns the entries the walk saw. */
static size_t LoadWalkUnload(const char* path, const wchar_t* root, size_t* seen) {
  PluginExports exports;
  if (!LoadPlugin(path, &exports)) return 0;
  size_t entries = 0;
  void* driver = exports.CreateDriver();
  if (driver != NULL) {
    void* configure = Driver_FindExtension(driver, kConfigureFolderType);
    void* volume = configure != NULL && Configure_SetFolder(configure, root) == 0 ? Driver_GetVolume(driver, 0) : NULL;
    void* rootEntry = volume != NULL ? Volume_GetRootEntry(volume) : NULL;
    if (rootEntry != NULL) entries = CountBelow(rootEntry, L"", seen);
    DestroyThroughSlot(driver, kDriverDestructor, driver, "driver");
  }
  UnloadPlugin(&exports);
  return entries;
}

void CheckReloads(const char* path, int cycles) {
  wchar_t root[kTreePathCapacity];
  if (!CHECK(MakeTree(root))) return;
  size_t count = 0;
  TreeNodes(&count);
  size_t settled = 0;
  int whole = 0;
  for (int cycle = 1; cycle <= cycles; ++cycle) {
    size_t seen[64] = {0};
    const size_t entries = LoadWalkUnload(path, root, seen);
    int complete = entries == count;
    for (size_t i = 0; i < count; ++i) complete = complete && seen[i] == 1;
    if (!CHECK(complete)) {
      fprintf(stderr, "  cycle %d saw %u of %u entries\n", cycle, (unsigned)entries, (unsigned)count);
      break;
    }
    ++whole;
    if (cycle == kSettledCycles) settled = CommittedBytes();
  }
  RemoveTree(root);
  CHECK_INT(whole, cycles);
  const size_t committed = CommittedBytes();
  printf("reloads: %d cycles, each saw all %u entries; committed %.1f KiB after %d cycles, %.1f KiB at the end",
         whole, (unsigned)count, settled / 1024.0, kSettledCycles, committed / 1024.0);
  if (whole > kSettledCycles)
    printf(": %.3f KiB per cycle after the first %d\n",
           ((double)committed - (double)settled) / 1024.0 / (whole - kSettledCycles), kSettledCycles);
  else
    printf("\n");
}
