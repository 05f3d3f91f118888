#include "FileReadChecks.h"

#include <stdio.h>
#include <stdlib.h>

#include "HostChecks.h"
#include "HostInterfaces.h"

/* Reads count bytes at the handle's position, which is offset, and compares them. */
static void CheckRead(void* handle, const TreeNode* node, uint32_t offset, uint64_t count,
                      uint8_t* buffer) {
  const uint32_t wanted = (uint32_t)count; /* only the low 32 bits count */
  const uint32_t left = offset < node->size ? node->size - offset : 0;
  const uint32_t expected = wanted < left ? wanted : left;
  const int64_t got = Handle_Read(handle, buffer, count);
  if (!CHECK_INT(got, expected)) fprintf(stderr, "  reading %ls at %u\n", node->path, offset);
  CHECK_INT(Handle_GetLastErrorCode(handle), 0);
  if (got != (int64_t)expected) return;
  for (uint32_t i = 0; i < expected; ++i) {
    if (buffer[i] != TreeContentByte(node, offset + i)) {
      CHECK_INT(buffer[i], TreeContentByte(node, offset + i));
      fprintf(stderr, "  byte %u of %ls\n", offset + i, node->path);
      return;
    }
  }
}

void CheckWholeContents(void* handle, const TreeNode* node) {
  enum { kLargestChunk = 100000 };
  static const uint32_t kChunks[] = {1, 7, 4096, 65536, 3, kLargestChunk};
  uint8_t* buffer = malloc(kLargestChunk);
  if (!CHECK(buffer != NULL)) return;
  CHECK_INT(Handle_Seek(handle, 0, 0), 0);
  uint32_t offset = 0;
  for (size_t i = 0; offset < node->size; i = (i + 1) % (sizeof kChunks / sizeof kChunks[0])) {
    CheckRead(handle, node, offset, kChunks[i], buffer);
    offset += kChunks[i] < node->size - offset ? kChunks[i] : node->size - offset;
  }
  /* At the end: 0 bytes, and not an error. */
  CheckRead(handle, node, node->size, 4096, buffer);
  free(buffer);
}

/* Every origin, positions past 4 GiB (both halves of the 64-bit values) and a refused seek. */
static void CheckSeeks(void* handle, const TreeNode* node) {
  uint8_t buffer[64];
  const int64_t size = node->size;
  CHECK_INT(Handle_Seek(handle, 0, 2), size);
  CheckRead(handle, node, node->size, 16, buffer);

  CHECK_INT(Handle_Seek(handle, -1, 0), -1);
  CHECK(Handle_GetLastErrorCode(handle) != 0);
  CHECK_INT(Handle_Seek(handle, size / 2, 0), size / 2);
  CHECK_INT(Handle_GetLastErrorCode(handle), 0);
  CheckRead(handle, node, (uint32_t)(size / 2), sizeof buffer, buffer);

  const int64_t afterRead = size / 2 + (size - size / 2 < 64 ? size - size / 2 : 64);
  if (afterRead > 0) CHECK_INT(Handle_Seek(handle, -1, 1), afterRead - 1);
  CHECK_INT(Handle_Seek(handle, 5, 9), 5); /* an unknown origin counts as the beginning */
  CheckRead(handle, node, 5, 3, buffer);
  if (size > 0) {
    CHECK_INT(Handle_Seek(handle, -1, 2), size - 1);
    CheckRead(handle, node, node->size - 1, 8, buffer);
  }

  /* A count with high bits set reads its low 32 bits; a count of 0 reads nothing. */
  CHECK_INT(Handle_Seek(handle, 0, 0), 0);
  CheckRead(handle, node, 0, ((uint64_t)1 << 32) | 3u, buffer);
  CheckRead(handle, node, 3, 0, buffer);

  /* Past 4 GiB: a position the file does not reach, but a valid one. */
  const int64_t beyond = ((int64_t)1 << 32) + 10;
  CHECK_INT(Handle_Seek(handle, beyond, 0), beyond);
  CHECK_INT(Handle_Seek(handle, -beyond, 1), 0);
  CHECK_INT(Handle_Seek(handle, ((int64_t)1 << 32) - 1, 0), ((int64_t)1 << 32) - 1);
  CHECK_INT(Handle_GetLastErrorCode(handle), 0);
}

void* OpenAndCheckFile(void* entry, const TreeNode* node) {
  void* handle = (void*)&handle; /* must be overwritten */
  if (!CHECK_INT(Entry_OpenFile(entry, &handle), 0) || !CHECK(handle != NULL)) {
    fprintf(stderr, "  opening %ls\n", node->path);
    return NULL;
  }
  CHECK_INT(Handle_GetLastErrorCode(handle), 0);
  CheckWholeContents(handle, node);
  CheckSeeks(handle, node);
  return handle;
}

void DestroyHandle(void* handle) {
  DestroyThroughSlot(handle, kHandleDestructor, handle, "file handle");
}
