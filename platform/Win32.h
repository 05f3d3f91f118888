#pragma once
// The one header through which the system reaches Win32 and the Windows C runtime.
// Windows build: the system's own headers. Native build: our layer (platform/posix/),
// which declares the same names with the same signatures over the 16-bit text type.

#include "platform/WideChar.h"

#if defined(_WIN32)
#include <windows.h>
#include <shlobj.h>
#include <direct.h>
#include <mbctype.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <wchar.h>
#include <errno.h>
#else
#include "platform/posix/Win32Types.h"
#include "platform/posix/Win32Files.h"
#include "platform/posix/Win32Volumes.h"
#include "platform/posix/Win32Time.h"
#include "platform/posix/Win32System.h"
#include "platform/posix/Win32Shell.h"
#include "platform/posix/WideCrt.h"
#endif
