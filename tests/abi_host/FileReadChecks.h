#ifndef VEXA_ABI_HOST_FILE_READ_CHECKS_H
#define VEXA_ABI_HOST_FILE_READ_CHECKS_H
/* Reading a file entry through its file handle, every slot by number. */

#include "TreeOnDisk.h"

/* Opens the entry's file, reads all of it in chunks of several sizes, seeks with every
   origin and compares each byte with the node's contents. Returns the open handle (owned by
   the caller), or NULL when it could not be opened. */
void* OpenAndCheckFile(void* entry, const TreeNode* node);

/* Reads the whole file again from the start through handle and compares it. */
void CheckWholeContents(void* handle, const TreeNode* node);

/* Destroys a handle through its destructor slot. */
void DestroyHandle(void* handle);

#endif
