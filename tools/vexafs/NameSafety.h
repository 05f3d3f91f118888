#pragma once
// Whether a name a plug-in reports can be used as one entry inside a destination folder
// (extracted files and folders, the names of an image, manifest lines). A plug-in is not
// trusted: a name that is empty, "." or "..", or that holds a separator, the system's drive
// or stream mark or a NUL would lead elsewhere than to one new entry of its folder.

#include <string>

namespace vexa::host {

// Null when name (the tool's form of the plug-in's name) is safe; otherwise why it is not,
// e.g. "holds a separator".
const char* UnsafeNameReason(const std::string& name);

inline bool IsSafeName(const std::string& name) { return UnsafeNameReason(name) == nullptr; }

}  // namespace vexa::host
