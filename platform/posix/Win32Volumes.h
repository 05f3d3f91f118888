#pragma once
#include "platform/posix/Win32Types.h"
