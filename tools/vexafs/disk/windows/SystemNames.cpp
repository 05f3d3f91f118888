// Names in the Windows build: the system's names are UTF-16, the tool's strings UTF-8.
#include "tools/vexafs/disk/SystemNames.h"
#include "tools/vexafs/disk/windows/SystemCalls.h"

namespace vexa::host::os {

// "C:x" names a drive's folder and "x:stream" a stream of file x.
const char* const kDriveOrStreamMarks = ":";

void AppendDiskName(std::string& out, const wchar16* pluginName) { AppendUtf8(out, pluginName); }

std::string CaseKey(const std::string& name) {
  std::wstring wide = Wide(name);
  if (!wide.empty()) CharUpperBuffW(&wide[0], static_cast<DWORD>(wide.size()));
  return std::string(reinterpret_cast<const char*>(wide.data()), wide.size() * sizeof(wchar_t));
}

WideText PluginPath(const std::string& diskPath) { return Utf16(diskPath); }

}  // namespace vexa::host::os
