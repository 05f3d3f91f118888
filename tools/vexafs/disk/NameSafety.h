#pragma once
// Whether a name a plug-in reports can be used as one entry inside a destination folder
// (extracted files and folders, the names of an image, manifest lines). A plug-in is not
// trusted: a name that is empty, "." or "..", or that holds a separator ('/' or '\' in the
// host's convention), the system's drive or stream mark (':' in the Windows build) or a NUL
// would lead elsewhere than to one new entry of its folder. The check is made on the name
// as the plug-in reports it: natively the Win32 layer's private-use forms (a '\' or ':' the
// disk holds) are no separators and become the disk's own bytes (os::DiskName).

#include <string_view>
#include "conversions/TextConversion.h"

namespace vexafs::os {

// Null when the plug-in's name is safe; otherwise why it is not, e.g. "holds a separator".
const char* UnsafeNameReason(std::basic_string_view<wchar16> pluginName);
inline const char* UnsafeNameReason(const vexa::conversions::WideText& pluginName) {
  return UnsafeNameReason(std::basic_string_view<wchar16>(pluginName));
}
inline const char* UnsafeNameReason(const wchar16* pluginName) {
  return UnsafeNameReason(pluginName != nullptr ? std::basic_string_view<wchar16>(pluginName)
                                                : std::basic_string_view<wchar16>());
}

inline bool IsSafeName(const wchar16* pluginName) { return UnsafeNameReason(pluginName) == nullptr; }

}  // namespace vexafs::os
