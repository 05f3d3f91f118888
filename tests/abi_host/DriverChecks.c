/*
 * Runs two drivers side by side through the plugin's exported interface: their fresh state,
 * refused folders, removal of foreign extensions, then destruction. The order matters, because the
 * second driver is checked again after the first is destroyed, and is itself destroyed last,
 * through its extension instead of its driver interface.
 */
#include <windows.h>

#include "HostChecks.h"
#include "HostInterfaces.h"
#include "HostRuns.h"

enum { kConfigureHDFolder = 33 };

/* A new driver answers every slot as an unconfigured one; returns its extension. */
static void* CheckNewDriver(void* driver) {
  CHECK_INT(Driver_GetVolumeCount(driver), 0);
  CHECK_PTR(Driver_GetVolume(driver, 0), NULL);
  CHECK_PTR(Driver_GetVolume(driver, 7), NULL);
  CHECK_INT(Driver_GetExtensionCount(driver), 1);
  void* extension = Driver_GetExtension(driver, 0);
  CHECK(extension != NULL);
  CHECK_PTR(Driver_FindExtension(driver, kConfigureHDFolder), extension);
  /* With one extension only index 0 is valid: -1 and 1 are its neighbours, and the extremes catch
     a bounds check that wraps. */
  static const int32_t kOutside[] = {-1, 1, INT32_MIN, INT32_MAX};
  for (size_t i = 0; i < sizeof kOutside / sizeof kOutside[0]; ++i)
    CHECK_PTR(Driver_GetExtension(driver, kOutside[i]), NULL);
  /* 32 and 34 sit beside the valid type 33, and -33 catches a lookup that ignores the sign. */
  static const int32_t kOtherTypes[] = {0, 1, 32, 34, -1, -33, INT32_MAX};
  for (size_t i = 0; i < sizeof kOtherTypes / sizeof kOtherTypes[0]; ++i)
    CHECK_PTR(Driver_FindExtension(driver, kOtherTypes[i]), NULL);
  if (extension != NULL) CHECK_INT(Configure_GetExtensionType(extension), kConfigureHDFolder);
  return extension;
}

/* Folders that cannot be mounted leave the driver unconfigured. */
static void CheckRefusedFolders(void* driver, void* extension) {
  wchar_t missing[MAX_PATH + 32];
  wchar_t file[MAX_PATH + 32];
  /* The result excludes the terminator, so at most 259 characters precede the 29 appended below,
     which fits the 32 spare. */
  const DWORD n = GetTempPathW(MAX_PATH, missing);
  CHECK(n > 0 && n < MAX_PATH);
  wcscpy(file, missing);
  wcscat(missing, L"vexa-abi-no-such-folder\\below");
  wcscat(file, L"vexa-abi-driver-file.txt");
  HANDLE h = CreateFileW(file, GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
  CHECK(h != INVALID_HANDLE_VALUE);
  /* Opened without sharing, the file must be closed first, or a refusal could come from the lock
     instead of from its not being a folder. */
  CloseHandle(h);

  const wchar_t* refused[] = {NULL, L"", missing, file};
  for (size_t i = 0; i < sizeof refused / sizeof refused[0]; ++i) {
    CHECK_INT(Configure_SetFolder(extension, refused[i]), 8);
    CHECK_INT(Driver_GetVolumeCount(driver), 0);
    CHECK_PTR(Driver_GetVolume(driver, 0), NULL);
  }
  DeleteFileW(file);
}

/* RemoveExtension of pointers the driver does not list changes nothing. */
static void CheckRemoveForeign(void* driver, void* extension, void* foreign) {
  Driver_RemoveExtension(driver, NULL);
  Driver_RemoveExtension(driver, foreign);
  CHECK_INT(Driver_GetExtensionCount(driver), 1);
  CHECK_PTR(Driver_GetExtension(driver, 0), extension);
  CHECK_PTR(Driver_FindExtension(driver, kConfigureHDFolder), extension);
}

void CheckDrivers(const PluginExports* exports) {
  void* first = exports->CreateDriver();
  void* second = exports->CreateDriver();
  if (!CHECK(first != NULL && second != NULL && first != second)) return;
  void* firstExtension = CheckNewDriver(first);
  void* secondExtension = CheckNewDriver(second);
  if (!CHECK(firstExtension != NULL && secondExtension != NULL)) return;
  CHECK(firstExtension != secondExtension);

  CheckRefusedFolders(first, firstExtension);
  CheckRefusedFolders(second, secondExtension);
  CheckRemoveForeign(first, firstExtension, secondExtension);

  /* Destroying one through IVexaMediumDriver leaves the other usable. */
  DestroyThroughSlot(first, kDriverDestructor, first, "driver");
  /* Passing the new-driver checks again also shows that the refused folders left no state behind. */
  CheckNewDriver(second);
  /* firstExtension belonged to the driver just destroyed, so this holds only if RemoveExtension
     compares the pointer without reading through it. */
  CheckRemoveForeign(second, secondExtension, firstExtension);

  /* Through the extension the whole driver goes; its slot answers with the driver's address. */
  DestroyThroughSlot(secondExtension, kConfigureDestructor, second, "driver's extension");
}
