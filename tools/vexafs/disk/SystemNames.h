#pragma once
// The system's own rules for names, where the two builds differ: posix/SystemNames.cpp and
// windows/SystemNames.cpp.

#include <string>
#include "conversions/TextConversion.h"

namespace vexafs::os {

// Characters that turn a name into a drive, stream or device path on this system ("" when
// none does).
extern const char* const kDriveOrStreamMarks;

// The plug-in's UTF-16 name as the disk spells it, appended to out, in the tool's strings (UTF-8 where the
// disk's name is text). Natively this undoes the Win32 layer's mapping: bytes that are not
// UTF-8 and the characters Win32 forbids come back as the disk's own bytes.
void AppendDiskName(std::string& out, const wchar16* pluginName);
inline std::string DiskName(const wchar16* pluginName) {
  std::string name;
  AppendDiskName(name, pluginName);
  return name;
}

// How a name typed on this system's command line names an entry: natively byte for byte, in
// the Windows build without regard to case.
bool SameName(const std::string& typed, const std::string& name);

// The same key for two names that a file system which folds case takes as one name: each
// UTF-16 unit upper-cased, as Windows' file systems compare names.
std::string CaseKey(const std::string& name);

// What the user can do with an entry the tool made at path under name, a name it writes
// whole but most programs of this system cannot open; empty when they can. In the Windows
// build: device names (CON, AUX, NUL.txt, COM1...) and names ending in a dot or a space,
// which are reached only by the long form (\\?\...); natively every name opens.
std::string HardToOpenNote(const std::string& name, const std::string& path);

// A path of the disk (the tool's strings) as the plug-in is handed it.
vexa::conversions::WideText PluginPath(const std::string& diskPath);

}  // namespace vexafs::os
