#pragma once
// Files, folders, directory searches and the working directory, with the Win32 and CRT
// names and signatures.
#include "platform/posix/Win32Types.h"

HANDLE WINAPI CreateFileW(LPCWSTR fileName, DWORD desiredAccess, DWORD shareMode,
                          LPSECURITY_ATTRIBUTES securityAttributes, DWORD creationDisposition,
                          DWORD flagsAndAttributes, HANDLE templateFile);
BOOL WINAPI ReadFile(HANDLE file, LPVOID buffer, DWORD bytesToRead, LPDWORD bytesRead,
                     LPOVERLAPPED overlapped);
BOOL WINAPI WriteFile(HANDLE file, LPCVOID buffer, DWORD bytesToWrite, LPDWORD bytesWritten,
                      LPOVERLAPPED overlapped);
DWORD WINAPI SetFilePointer(HANDLE file, LONG distanceToMove, PLONG distanceToMoveHigh,
                            DWORD moveMethod);
DWORD WINAPI GetFileSize(HANDLE file, LPDWORD fileSizeHigh);
BOOL WINAPI SetEndOfFile(HANDLE file);
BOOL WINAPI CloseHandle(HANDLE object);
DWORD WINAPI GetFileType(HANDLE file);
BOOL WINAPI GetFileInformationByHandle(HANDLE file, LPBY_HANDLE_FILE_INFORMATION information);
BOOL WINAPI GetFileInformationByHandleEx(HANDLE file, FILE_INFO_BY_HANDLE_CLASS informationClass,
                                         LPVOID information, DWORD bufferSize);
DWORD WINAPI GetFinalPathNameByHandleW(HANDLE file, LPWSTR filePath, DWORD filePathSize, DWORD flags);

BOOL WINAPI DeleteFileW(LPCWSTR fileName);
// Compare the result with INVALID_FILE_ATTRIBUTES before testing bits: that value has every bit
// set and would pass for a folder.
DWORD WINAPI GetFileAttributesW(LPCWSTR fileName);
BOOL WINAPI SetFileAttributesW(LPCWSTR fileName, DWORD fileAttributes);

HANDLE WINAPI FindFirstFileW(LPCWSTR fileName, LPWIN32_FIND_DATAW findFileData);
BOOL WINAPI FindNextFileW(HANDLE findFile, LPWIN32_FIND_DATAW findFileData);
BOOL WINAPI FindClose(HANDLE findFile);

// Returns the length without the terminator. _wtempnam's folder choice treats 0 and anything not
// below the buffer length as failure, and uses the text only otherwise.
DWORD WINAPI GetCurrentDirectoryW(DWORD bufferLength, LPWSTR buffer);
BOOL WINAPI SetCurrentDirectoryW(LPCWSTR pathName);
DWORD WINAPI GetFullPathNameW(LPCWSTR fileName, DWORD bufferLength, LPWSTR buffer,
                              LPWSTR* filePart);

// The C runtime's working-directory and folder functions: 0 or a pointer on success,
// -1 or null with errno set on failure.
WCHAR* _wgetcwd(WCHAR* buffer, int maxLength);
int _wchdir(const WCHAR* path);
int _wrmdir(const WCHAR* path);
