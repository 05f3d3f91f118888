/*
 * Turns plain C calls into calls through an object's vtable. Each wrapper names a slot number and
 * a function type; CALL fetches the pointer with Slot, casts it to that type and passes the object
 * as the first argument, which thiscall puts in ECX. Nothing is checked on the way, so the object
 * must be live and non-null, and results and status codes come back as the slot gave them.
 */
#include "HostInterfaces.h"

#define THISCALL __attribute__((thiscall))

/* A neutral type for table entries; a pointer must be cast to its real signature before it is
   called. */
typedef void (*AnySlot)(void);

/* The function in slot index of the object's vtable. */
static AnySlot Slot(void* object, int index) { return (*(AnySlot**)object)[index]; }

/* Evaluates object twice, so pass an expression without side effects. The ## drops the comma
   before an empty argument list, which lets slots without further arguments use the same macro. */
#define CALL(Type, object, index, ...) ((Type)Slot((object), (index)))((object), ##__VA_ARGS__)

/* These types must match the slots exactly. Under thiscall the callee pops its arguments, so a
   wrong parameter list leaves the stack pointer off after the call. */
typedef int32_t(THISCALL* I32Op)(void*);
typedef void*(THISCALL* PtrOp)(void*);
typedef void*(THISCALL* PtrOfI32Op)(void*, int32_t);
typedef void(THISCALL* RemoveOp)(void*, void*);
typedef FSStatus(THISCALL* TextOp)(void*, const wchar_t*);
typedef FSStatus(THISCALL* OutPtrOp)(void*, void**);
typedef FSStatus(THISCALL* TimeOp)(void*, FSDateTime*);
/* A 64-bit result needs its own type: called through I32Op, the half in EDX would be lost. */
typedef int64_t(THISCALL* I64Op)(void*);
typedef uint64_t(THISCALL* U64Op)(void*);
/* The count takes eight stack bytes; with the four-byte buffer pointer the callee pops 12. */
typedef int64_t(THISCALL* ReadOp)(void*, void*, uint64_t);
typedef int64_t(THISCALL* SeekOp)(void*, int64_t, int32_t);

int32_t Driver_GetVolumeCount(void* d) { return CALL(I32Op, d, kDriverGetVolumeCount); }
void* Driver_GetVolume(void* d, int32_t i) { return CALL(PtrOfI32Op, d, kDriverGetVolume, i); }
int32_t Driver_GetExtensionCount(void* d) { return CALL(I32Op, d, kDriverGetExtensionCount); }
void* Driver_GetExtension(void* d, int32_t i) {
  return CALL(PtrOfI32Op, d, kDriverGetExtension, i);
}
void* Driver_FindExtension(void* d, int32_t t) {
  return CALL(PtrOfI32Op, d, kDriverFindExtension, t);
}
void Driver_RemoveExtension(void* d, void* e) { CALL(RemoveOp, d, kDriverRemoveExtension, e); }

int32_t Configure_GetExtensionType(void* e) { return CALL(I32Op, e, kConfigureGetExtensionType); }
FSStatus Configure_SetFolder(void* e, const wchar_t* p) {
  return CALL(TextOp, e, kConfigureSetFolder, p);
}

int32_t Volume_GetVolumeType(void* v) { return CALL(I32Op, v, kVolumeGetVolumeType); }
const wchar_t* Volume_GetVolumeName(void* v) {
  /* PtrOp serves every slot that returns a pointer and takes no arguments; the cast only restores
     the text type. */
  return (const wchar_t*)CALL(PtrOp, v, kVolumeGetVolumeName);
}
int32_t Volume_GetExtensionCount(void* v) { return CALL(I32Op, v, kVolumeGetExtensionCount); }
void* Volume_GetExtension(void* v, int32_t i) {
  return CALL(PtrOfI32Op, v, kVolumeGetExtension, i);
}
void* Volume_FindExtension(void* v, int32_t t) {
  return CALL(PtrOfI32Op, v, kVolumeFindExtension, t);
}
void* Volume_GetRootEntry(void* v) { return CALL(PtrOp, v, kVolumeGetRootEntry); }
void Volume_RemoveExtension(void* v, void* e) { CALL(RemoveOp, v, kVolumeRemoveExtension, e); }

void* Entry_Clone(void* e) { return CALL(PtrOp, e, kEntryClone); }
const wchar_t* Entry_GetName(void* e) { return (const wchar_t*)CALL(PtrOp, e, kEntryGetName); }
int64_t Entry_GetValue64(void* e) { return CALL(I64Op, e, kEntryGetValue64); }
int32_t Entry_GetExtensionCount(void* e) { return CALL(I32Op, e, kEntryGetExtensionCount); }
void* Entry_GetExtension(void* e, int32_t i) { return CALL(PtrOfI32Op, e, kEntryGetExtension, i); }
void* Entry_FindExtension(void* e, int32_t t) {
  return CALL(PtrOfI32Op, e, kEntryFindExtension, t);
}
FSStatus Entry_GetFirstChild(void* e, void** c) {
  return CALL(OutPtrOp, e, kEntryGetFirstChild, c);
}
/* The child pointer goes both ways: the current child goes in, and the next one, or NULL at the
   end, comes out. */
FSStatus Entry_GetNextChild(void* e, void** c) { return CALL(OutPtrOp, e, kEntryGetNextChild, c); }
FSStatus Entry_ReleaseChild(void* e, void** c) { return CALL(OutPtrOp, e, kEntryReleaseChild, c); }
FSStatus Entry_OpenFile(void* e, void** h) { return CALL(OutPtrOp, e, kEntryOpenFile, h); }
/* kEntryGetSize is 10, so with four-byte pointers this reads the table at byte 40. Reordering the
   enum would redirect calls without a compile error. */
uint64_t Entry_GetSize(void* e) { return CALL(U64Op, e, kEntryGetSize); }
FSStatus Entry_GetModificationTime(void* e, FSDateTime* t) {
  return CALL(TimeOp, e, kEntryGetModificationTime, t);
}
FSStatus Entry_GetAccessTime(void* e, FSDateTime* t) {
  return CALL(TimeOp, e, kEntryGetAccessTime, t);
}
FSStatus Entry_GetCreationTime(void* e, FSDateTime* t) {
  return CALL(TimeOp, e, kEntryGetCreationTime, t);
}
int32_t Entry_IsFolder(void* e) { return CALL(I32Op, e, kEntryIsFolder); }
void Entry_RemoveExtension(void* e, void* x) { CALL(RemoveOp, e, kEntryRemoveExtension, x); }

int64_t Handle_Read(void* h, void* b, uint64_t n) { return CALL(ReadOp, h, kHandleRead, b, n); }
int64_t Handle_Seek(void* h, int64_t d, int32_t o) { return CALL(SeekOp, h, kHandleSeek, d, o); }
/* I32Op fits because FSStatus is an int32_t. */
FSStatus Handle_GetLastErrorCode(void* h) { return CALL(I32Op, h, kHandleGetLastErrorCode); }
