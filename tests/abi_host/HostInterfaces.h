#ifndef VEXA_ABI_HOST_INTERFACES_H
#define VEXA_ABI_HOST_INTERFACES_H
/* The plug-in's objects as a host sees them: opaque pointers whose operations are reached
   only through their vtable slot numbers, with the platform compiler's member convention
   (thiscall: this in ECX, arguments on the stack, the callee pops them; 64-bit results in
   EDX:EAX; one destructor slot taking a flags word). Nothing here comes from the plug-in's
   own headers: the slot numbers are written down from the published slot lists. */

#include <stdint.h>
#include <wchar.h>

typedef int32_t FSStatus;

/* The host's date-time record: nine signed 32-bit fields. */
typedef struct FSDateTime {
  int32_t reserved;
  int32_t second;
  int32_t minute;
  int32_t hour;
  int32_t day;
  int32_t month;
  int32_t year;
  int32_t standardUtcOffset;
  int32_t daylightSaving;
} FSDateTime;

enum DriverSlot {
  kDriverGetVolumeCount,
  kDriverGetVolume,
  kDriverGetExtensionCount,
  kDriverGetExtension,
  kDriverFindExtension,
  kDriverDestructor,
  kDriverRemoveExtension
};

enum ConfigureFolderSlot { kConfigureGetExtensionType, kConfigureDestructor, kConfigureSetFolder };

enum VolumeSlot {
  kVolumeGetVolumeType,
  kVolumeGetVolumeName,
  kVolumeGetExtensionCount,
  kVolumeGetExtension,
  kVolumeFindExtension,
  kVolumeGetRootEntry,
  kVolumeDestructor,
  kVolumeRemoveExtension
};

enum EntrySlot {
  kEntryClone,
  kEntryGetName,
  kEntryGetValue64,
  kEntryGetExtensionCount,
  kEntryGetExtension,
  kEntryFindExtension,
  kEntryGetFirstChild,
  kEntryGetNextChild,
  kEntryReleaseChild,
  kEntryOpenFile,
  kEntryGetSize,
  kEntryGetModificationTime,
  kEntryGetAccessTime,
  kEntryGetCreationTime,
  kEntryIsFolder,
  kEntryDestructor,
  kEntryRemoveExtension
};

enum FileHandleSlot { kHandleRead, kHandleSeek, kHandleGetLastErrorCode, kHandleDestructor };

/* Calls the destructor slot of object with flags 1 (destroy and free), the way the host does,
   and checks that the slot removed its argument from the stack and answered with expected
   (the object's own address). Returns whether both held. */
int DestroyThroughSlot(void* object, int slot, const void* expected, const char* what);

/* IVexaMediumDriver */
int32_t Driver_GetVolumeCount(void* driver);
void* Driver_GetVolume(void* driver, int32_t index);
int32_t Driver_GetExtensionCount(void* driver);
void* Driver_GetExtension(void* driver, int32_t index);
void* Driver_FindExtension(void* driver, int32_t type);
void Driver_RemoveExtension(void* driver, void* extension);

/* IVexaFSMediumExtConfigureHDFolder */
int32_t Configure_GetExtensionType(void* extension);
FSStatus Configure_SetFolder(void* extension, const wchar_t* path);

/* IVexaFileSystemVolume */
int32_t Volume_GetVolumeType(void* volume);
const wchar_t* Volume_GetVolumeName(void* volume);
int32_t Volume_GetExtensionCount(void* volume);
void* Volume_GetExtension(void* volume, int32_t index);
void* Volume_FindExtension(void* volume, int32_t type);
void* Volume_GetRootEntry(void* volume);
void Volume_RemoveExtension(void* volume, void* extension);

/* IVexaFileSystemEntry */
void* Entry_Clone(void* entry);
const wchar_t* Entry_GetName(void* entry);
int64_t Entry_GetValue64(void* entry);
int32_t Entry_GetExtensionCount(void* entry);
void* Entry_GetExtension(void* entry, int32_t index);
void* Entry_FindExtension(void* entry, int32_t type);
FSStatus Entry_GetFirstChild(void* entry, void** child);
FSStatus Entry_GetNextChild(void* entry, void** child);
FSStatus Entry_ReleaseChild(void* entry, void** child);
FSStatus Entry_OpenFile(void* entry, void** handle);
uint64_t Entry_GetSize(void* entry);
FSStatus Entry_GetModificationTime(void* entry, FSDateTime* time);
FSStatus Entry_GetAccessTime(void* entry, FSDateTime* time);
FSStatus Entry_GetCreationTime(void* entry, FSDateTime* time);
int32_t Entry_IsFolder(void* entry);
void Entry_RemoveExtension(void* entry, void* extension);

/* IVexaFileSystemFileHandle */
int64_t Handle_Read(void* handle, void* buffer, uint64_t count);
int64_t Handle_Seek(void* handle, int64_t distance, int32_t origin);
FSStatus Handle_GetLastErrorCode(void* handle);

#endif
