#pragma once
// The system's English message texts for the error codes the native layer produces.
#include "platform/posix/Win32Types.h"

namespace vexa::posix {

// The text for a code, ending in "\r\n"; null for a code without a message.
const WCHAR* SystemMessageText(DWORD code);

}  // namespace vexa::posix
