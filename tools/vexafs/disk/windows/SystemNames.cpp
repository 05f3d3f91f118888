// Names in the Windows build: the system's names are UTF-16, the tool's strings UTF-8.
#include "tools/vexafs/disk/SystemNames.h"
#include "tools/vexafs/disk/windows/SystemCalls.h"

#include <windows.h>

namespace vexafs::os {

// "C:x" names a drive's folder and "x:stream" a stream of file x.
const char* const kDriveOrStreamMarks = ":";

void AppendDiskName(std::string& out, const wchar16* pluginName) { vexa::conversions::AppendUtf8(out, pluginName); }

// The system's own comparison of file names: ordinal, upper-casing both.
bool SameName(const std::string& typed, const std::string& name) {
  if (typed == name) return true;
  const vexa::conversions::WideText a = vexa::conversions::Utf16(typed), b = vexa::conversions::Utf16(name);
  return CompareStringOrdinal(reinterpret_cast<const wchar_t*>(a.c_str()), static_cast<int>(a.size()),
                              reinterpret_cast<const wchar_t*>(b.c_str()), static_cast<int>(b.size()),
                              TRUE) == CSTR_EQUAL;
}

std::string CaseKey(const std::string& name) {
  std::wstring wide = Wide(name);
  if (!wide.empty()) CharUpperBuffW(&wide[0], static_cast<DWORD>(wide.size()));
  return std::string(reinterpret_cast<const char*>(wide.data()), wide.size() * sizeof(wchar_t));
}

vexa::conversions::WideText PluginPath(const std::string& diskPath) { return vexa::conversions::Utf16(diskPath); }

}  // namespace vexafs::os
