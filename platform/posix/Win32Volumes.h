#pragma once
// Volumes and the temporary folder for the native build. There is one drive, Z:, whose
// root is the POSIX root; a folder where another file system is mounted is a volume root
// of its own, as a mounted folder is on Windows.
#include "platform/posix/Win32Types.h"

#define DRIVE_UNKNOWN 0
#define DRIVE_NO_ROOT_DIR 1
#define DRIVE_REMOVABLE 2
#define DRIVE_FIXED 3
#define DRIVE_REMOTE 4
#define DRIVE_CDROM 5
#define DRIVE_RAMDISK 6

#define FILE_CASE_SENSITIVE_SEARCH 0x00000001u
#define FILE_CASE_PRESERVED_NAMES 0x00000002u
#define FILE_UNICODE_ON_DISK 0x00000004u
#define FILE_READ_ONLY_VOLUME 0x00080000u

#define ERROR_BAD_LENGTH 24L
#define ERROR_DIR_NOT_ROOT 144L
#define ERROR_BAD_PATHNAME 161L

// Any existing folder names its volume; bytes per sector is the volume's unbuffered transfer
// unit. Cluster counts are clamped to 32 bits.
BOOL WINAPI GetDiskFreeSpaceW(LPCWSTR rootPathName, LPDWORD sectorsPerCluster, LPDWORD bytesPerSector,
                              LPDWORD numberOfFreeClusters, LPDWORD totalNumberOfClusters);
BOOL WINAPI GetDiskFreeSpaceExW(LPCWSTR directoryName, PULARGE_INTEGER freeBytesAvailableToCaller,
                                PULARGE_INTEGER totalNumberOfBytes, PULARGE_INTEGER totalNumberOfFreeBytes);
// DRIVE_FIXED for drive Z: and the current drive, DRIVE_NO_ROOT_DIR for anything else.
UINT WINAPI GetDriveTypeW(LPCWSTR rootPathName);
// The root must end in a separator. File-system names: "NTFS" for ordinary POSIX file
// systems, "FAT" / "FAT32" for vfat (by cluster count), "CDFS" for ISO 9660, "UDF" for UDF.
BOOL WINAPI GetVolumeInformationW(LPCWSTR rootPathName, LPWSTR volumeNameBuffer, DWORD volumeNameSize,
                                  LPDWORD volumeSerialNumber, LPDWORD maximumComponentLength,
                                  LPDWORD fileSystemFlags, LPWSTR fileSystemNameBuffer, DWORD fileSystemNameSize);
// An existing path with each component as the disk names it: the volumes have no short
// names, so the long names come back, in the case the disk has them.
DWORD WINAPI GetShortPathNameW(LPCWSTR longPath, LPWSTR shortPath, DWORD bufferLength);
// TMP, else TEMP, else TMPDIR, else /tmp; made absolute, with a trailing backslash.
DWORD WINAPI GetTempPathW(DWORD bufferLength, LPWSTR buffer);
