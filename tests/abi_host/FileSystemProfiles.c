#include "FileSystemProfiles.h"

#include <string.h>
#include <wchar.h>

#include "ImportPatch.h"

static const FileSystemProfile kProfiles[] = {
    {"native", 0},
    {"fat32", kFatStamps},
    {"exfat", kExFatStamps | kNoShortNames},
    {"smb", kNoIds | kRefusesIdBothListing},
    {"no-ids", kNoIds},
    {"case-sensitive", kCaseSensitive},
    {"no-list-open", kRefusesListOpens},
};

static const FileSystemProfile* g_profile = NULL;
static LONGLONG g_waitTicks = 0; /* performance-counter ticks per patched call */
static unsigned long g_calls = 0;

const FileSystemProfile* FindProfile(const char* name) {
  for (size_t i = 0; i < sizeof kProfiles / sizeof kProfiles[0]; ++i)
    if (strcmp(kProfiles[i].name, name) == 0) return &kProfiles[i];
  return NULL;
}

static int Has(unsigned trait) { return g_profile != NULL && (g_profile->traits & trait) != 0; }

unsigned long ProfileCalls(void) { return g_calls; }

/* A slow share answers every call late; spun rather than slept, as Sleep counts whole
   milliseconds. */
static void Wait(void) {
  ++g_calls;
  if (g_waitTicks == 0) return;
  LARGE_INTEGER now, end;
  QueryPerformanceCounter(&end);
  end.QuadPart += g_waitTicks;
  do QueryPerformanceCounter(&now);
  while (now.QuadPart < end.QuadPart);
}

/* ---- stamps ---- */

static ULONGLONG StampTicks(FILETIME t) { return ((ULONGLONG)t.dwHighDateTime << 32) | t.dwLowDateTime; }
static FILETIME StampFromTicks(ULONGLONG ticks) {
  FILETIME t = {(DWORD)ticks, (DWORD)(ticks >> 32)};
  return t;
}

/* FAT keeps the local time of the moment the stamp was written (the zone's offset of that
   day): written in 2-second steps, created in 10 ms steps, accessed as a date; reading
   converts it back with the offset of today. */
static void FatStamp(StampKind kind, FILETIME* stamp) {
  SYSTEMTIME utc, local;
  if (!FileTimeToSystemTime(stamp, &utc) || !SystemTimeToTzSpecificLocalTime(NULL, &utc, &local)) return;
  if (kind == kStampCreated) {
    local.wMilliseconds -= local.wMilliseconds % 10;
  } else {
    local.wMilliseconds = 0;
    if (kind == kStampAccessed)
      local.wHour = local.wMinute = local.wSecond = 0;
    else
      local.wSecond -= local.wSecond % 2;
  }
  FILETIME localStamp;
  if (SystemTimeToFileTime(&local, &localStamp)) LocalFileTimeToFileTime(&localStamp, stamp);
}

/* exFAT keeps UTC with its offset: 10 ms steps, access times in 2-second steps. */
static void ExFatStamp(StampKind kind, FILETIME* stamp) {
  const ULONGLONG step = kind == kStampAccessed ? 20000000u : 100000u;
  *stamp = StampFromTicks(StampTicks(*stamp) / step * step);
}

void ProfileStamp(StampKind kind, FILETIME* stamp) {
  if (StampTicks(*stamp) == 0) return;
  if (Has(kFatStamps)) FatStamp(kind, stamp);
  if (Has(kExFatStamps)) ExFatStamp(kind, stamp);
}

static void StampLarge(StampKind kind, LARGE_INTEGER* value) {
  FILETIME stamp = StampFromTicks((ULONGLONG)value->QuadPart);
  ProfileStamp(kind, &stamp);
  value->QuadPart = (LONGLONG)StampTicks(stamp);
}

static void ViewFindData(WIN32_FIND_DATAW* data) {
  ProfileStamp(kStampCreated, &data->ftCreationTime);
  ProfileStamp(kStampAccessed, &data->ftLastAccessTime);
  ProfileStamp(kStampWritten, &data->ftLastWriteTime);
  if (Has(kNoShortNames)) data->cAlternateFileName[0] = 0;
}

static void ViewListed(FILE_ID_BOTH_DIR_INFO* listed) {
  StampLarge(kStampCreated, &listed->CreationTime);
  StampLarge(kStampAccessed, &listed->LastAccessTime);
  StampLarge(kStampWritten, &listed->LastWriteTime);
  StampLarge(kStampWritten, &listed->ChangeTime);
  if (Has(kNoShortNames)) listed->ShortNameLength = 0;
  if (Has(kNoIds)) listed->FileId.QuadPart = 0;
}

/* ---- the patched calls ---- */

#define ORIGINAL(name) static __typeof__(&name) Real##name

ORIGINAL(CreateFileW);
ORIGINAL(ReadFile);
ORIGINAL(SetFilePointer);
ORIGINAL(GetFileSize);
ORIGINAL(CloseHandle);
ORIGINAL(FindFirstFileW);
ORIGINAL(FindNextFileW);
ORIGINAL(FindClose);
ORIGINAL(GetFileAttributesW);
ORIGINAL(GetFileInformationByHandle);
ORIGINAL(GetFileInformationByHandleEx);
ORIGINAL(GetVolumeInformationW);
ORIGINAL(GetShortPathNameW);
ORIGINAL(GetDiskFreeSpaceW);

static int IsFolder(const wchar_t* path) {
  const DWORD attributes = RealGetFileAttributesW(path);
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

static HANDLE WINAPI ProfileCreateFileW(LPCWSTR path, DWORD access, DWORD share, LPSECURITY_ATTRIBUTES security,
                                        DWORD disposition, DWORD flags, HANDLE model) {
  Wait();
  if (Has(kRefusesListOpens) && (access & (FILE_LIST_DIRECTORY | GENERIC_READ | GENERIC_ALL)) != 0 &&
      path != NULL && IsFolder(path)) {
    SetLastError(ERROR_ACCESS_DENIED);
    return INVALID_HANDLE_VALUE;
  }
  return RealCreateFileW(path, access, share, security, disposition, flags, model);
}

static BOOL WINAPI ProfileReadFile(HANDLE file, LPVOID buffer, DWORD count, LPDWORD read, LPOVERLAPPED overlapped) {
  Wait();
  return RealReadFile(file, buffer, count, read, overlapped);
}

static DWORD WINAPI ProfileSetFilePointer(HANDLE file, LONG low, PLONG high, DWORD method) {
  Wait();
  return RealSetFilePointer(file, low, high, method);
}

static DWORD WINAPI ProfileGetFileSize(HANDLE file, LPDWORD high) {
  Wait();
  return RealGetFileSize(file, high);
}

static BOOL WINAPI ProfileCloseHandle(HANDLE handle) {
  Wait();
  return RealCloseHandle(handle);
}

static HANDLE WINAPI ProfileFindFirstFileW(LPCWSTR pattern, LPWIN32_FIND_DATAW data) {
  Wait();
  const HANDLE search = RealFindFirstFileW(pattern, data);
  if (search != INVALID_HANDLE_VALUE) ViewFindData(data);
  return search;
}

static BOOL WINAPI ProfileFindNextFileW(HANDLE search, LPWIN32_FIND_DATAW data) {
  Wait();
  const BOOL found = RealFindNextFileW(search, data);
  if (found) ViewFindData(data);
  return found;
}

static BOOL WINAPI ProfileFindClose(HANDLE search) {
  Wait();
  return RealFindClose(search);
}

static DWORD WINAPI ProfileGetFileAttributesW(LPCWSTR path) {
  Wait();
  return RealGetFileAttributesW(path);
}

static BOOL WINAPI ProfileGetFileInformationByHandle(HANDLE file, LPBY_HANDLE_FILE_INFORMATION information) {
  Wait();
  if (!RealGetFileInformationByHandle(file, information)) return FALSE;
  ProfileStamp(kStampCreated, &information->ftCreationTime);
  ProfileStamp(kStampAccessed, &information->ftLastAccessTime);
  ProfileStamp(kStampWritten, &information->ftLastWriteTime);
  if (Has(kNoIds)) {
    information->dwVolumeSerialNumber = 0;
    information->nFileIndexHigh = information->nFileIndexLow = 0;
  }
  return TRUE;
}

static BOOL WINAPI ProfileGetFileInformationByHandleEx(HANDLE file, FILE_INFO_BY_HANDLE_CLASS kind, LPVOID buffer,
                                                       DWORD size) {
  Wait();
  const int idBoth = kind == FileIdBothDirectoryInfo || kind == FileIdBothDirectoryRestartInfo;
  if (idBoth && Has(kRefusesIdBothListing)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (!RealGetFileInformationByHandleEx(file, kind, buffer, size)) return FALSE;
  if (idBoth) {
    for (BYTE* at = (BYTE*)buffer;;) {
      FILE_ID_BOTH_DIR_INFO* listed = (FILE_ID_BOTH_DIR_INFO*)at;
      ViewListed(listed);
      if (listed->NextEntryOffset == 0) break;
      at += listed->NextEntryOffset;
    }
  }
  return TRUE;
}

static BOOL WINAPI ProfileGetVolumeInformationW(LPCWSTR root, LPWSTR name, DWORD nameSize, LPDWORD serial,
                                                LPDWORD maxComponent, LPDWORD flags, LPWSTR system,
                                                DWORD systemSize) {
  Wait();
  if (!RealGetVolumeInformationW(root, name, nameSize, serial, maxComponent, flags, system, systemSize))
    return FALSE;
  const wchar_t* systemName = Has(kFatStamps) ? L"FAT32" : Has(kExFatStamps) ? L"exFAT" : NULL;
  if (system != NULL && systemName != NULL && systemSize > wcslen(systemName)) wcscpy(system, systemName);
  if (serial != NULL && Has(kNoIds)) *serial = 0;
  if (flags != NULL && Has(kCaseSensitive)) *flags |= FILE_CASE_SENSITIVE_SEARCH | FILE_CASE_PRESERVED_NAMES;
  if (flags != NULL && (Has(kFatStamps) || Has(kExFatStamps)))
    *flags &= ~(DWORD)(FILE_CASE_SENSITIVE_SEARCH | FILE_PERSISTENT_ACLS | FILE_SUPPORTS_REPARSE_POINTS);
  return TRUE;
}

/* Without 8.3 names the short form of a path is the path itself. */
static DWORD WINAPI ProfileGetShortPathNameW(LPCWSTR path, LPWSTR shortPath, DWORD capacity) {
  Wait();
  if (!Has(kNoShortNames)) return RealGetShortPathNameW(path, shortPath, capacity);
  if (path == NULL) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  if (RealGetFileAttributesW(path) == INVALID_FILE_ATTRIBUTES) return 0;
  const DWORD length = (DWORD)wcslen(path);
  if (shortPath == NULL || capacity <= length) return length + 1;
  memmove(shortPath, path, (length + 1) * sizeof *path);
  return length;
}

static BOOL WINAPI ProfileGetDiskFreeSpaceW(LPCWSTR root, LPDWORD sectorsPerCluster, LPDWORD bytesPerSector,
                                            LPDWORD freeClusters, LPDWORD clusters) {
  Wait();
  return RealGetDiskFreeSpaceW(root, sectorsPerCluster, bytesPerSector, freeClusters, clusters);
}

#define PATCH(name) {"kernel32.dll", #name, (void*)Profile##name, (void**)&Real##name}

int ApplyProfile(HMODULE module, const FileSystemProfile* profile, unsigned waitMicroseconds) {
  /* The host's own calls reach the same functions unpatched: the originals start as those,
     so that a function the module does not import still has one. */
  RealCreateFileW = CreateFileW;
  RealReadFile = ReadFile;
  RealSetFilePointer = SetFilePointer;
  RealGetFileSize = GetFileSize;
  RealCloseHandle = CloseHandle;
  RealFindFirstFileW = FindFirstFileW;
  RealFindNextFileW = FindNextFileW;
  RealFindClose = FindClose;
  RealGetFileAttributesW = GetFileAttributesW;
  RealGetFileInformationByHandle = GetFileInformationByHandle;
  RealGetFileInformationByHandleEx = GetFileInformationByHandleEx;
  RealGetVolumeInformationW = GetVolumeInformationW;
  RealGetShortPathNameW = GetShortPathNameW;
  RealGetDiskFreeSpaceW = GetDiskFreeSpaceW;
  const ImportPatch patches[] = {
      PATCH(CreateFileW),        PATCH(ReadFile),
      PATCH(SetFilePointer),     PATCH(GetFileSize),
      PATCH(CloseHandle),        PATCH(FindFirstFileW),
      PATCH(FindNextFileW),      PATCH(FindClose),
      PATCH(GetFileAttributesW), PATCH(GetFileInformationByHandle),
      PATCH(GetFileInformationByHandleEx), PATCH(GetVolumeInformationW),
      PATCH(GetShortPathNameW),  PATCH(GetDiskFreeSpaceW),
  };
  LARGE_INTEGER frequency;
  QueryPerformanceFrequency(&frequency);
  g_waitTicks = (LONGLONG)waitMicroseconds * frequency.QuadPart / 1000000;
  g_profile = profile;
  return PatchImports(module, patches, sizeof patches / sizeof patches[0]);
}
