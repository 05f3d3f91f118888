#pragma once
// Questions to the system about the machine and the process: memory, version, code page,
// the last error and its text, and a plain sleep. No state.

#include <cstdint>
#include "portable/CBasicString.h"

uint32_t GetTotalPhysicalMemory();
uint32_t GetAvailablePhysicalMemory();
// Percentage of physical memory in use, a whole number from 0 to 100.
double GetMemoryLoad();
void SleepMilliseconds(uint32_t milliseconds);
// Major and minor Windows version numbers.
void GetOSVersion(int32_t& major, int32_t& minor);
bool IsWindowsNT();
// True when the C runtime has a multibyte code page or the system language is Russian,
// Greek or Thai: file names there need special care.
bool IsNonLatinCodePage();
uint32_t GetLastSystemError();
// The system's message for the calling thread's last error, line end included; empty when
// the system has none. Call it before any other system call on the thread.
CBasicString GetLastErrorText();
