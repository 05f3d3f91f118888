// Names in the Windows build: the system's names are UTF-16, the tool's strings UTF-8.
#include "tools/vexafs/disk/SystemNames.h"
#include "tools/vexafs/disk/windows/SystemCalls.h"

#include <windows.h>

namespace vexafs::os {

// "C:x" names a drive's folder and "x:stream" a stream of file x.
const char* const kDriveOrStreamMarks = ":";

void AppendDiskName(std::string& out, const wchar16* pluginName) { vexa::conversions::AppendUtf8(out, pluginName); }

namespace {

// The device Windows takes name for, upper-cased ("AUX" for "aux.txt", "Com1 .log"); empty
// when it takes none. The part before the first dot counts, without its ending spaces.
std::string DeviceName(const std::string& name) {
  std::string stem = name.substr(0, name.find('.'));
  while (!stem.empty() && stem.back() == ' ') stem.pop_back();
  for (char& c : stem)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  static const char* const kDevices[] = {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$"};
  for (const char* device : kDevices)
    if (stem == device) return stem;
  // COM0 to COM9 and LPT0 to LPT9, and with the superscript digits 1, 2 and 3.
  const bool port = stem.compare(0, 3, "COM") == 0 || stem.compare(0, 3, "LPT") == 0;
  const std::string digit = port ? stem.substr(3) : std::string();
  if (port && ((digit.size() == 1 && digit[0] >= '0' && digit[0] <= '9') || digit == "\xc2\xb9" ||
               digit == "\xc2\xb2" || digit == "\xc2\xb3"))
    return stem;
  return std::string();
}

// The verbatim form of an absolute path: "\\?\C:\..." and "\\?\UNC\server\share\...".
std::string LongForm(const std::string& path) {
  if (path.compare(0, 4, "\\\\?\\") == 0) return path;
  if (path.compare(0, 2, "\\\\") == 0) return "\\\\?\\UNC\\" + path.substr(2);
  return "\\\\?\\" + path;
}

}  // namespace

std::string HardToOpenNote(const std::string& name, const std::string& path) {
  std::string why;
  const std::string device = DeviceName(name);
  if (!device.empty())
    why = device + " is a device's name";
  else if (!name.empty() && name.back() == '.')
    why = "it ends in a dot";
  else if (!name.empty() && name.back() == ' ')
    why = "it ends in a space";
  else
    return std::string();
  return "most Windows programs cannot open this name (" + why + "); reach it by its long form \"" + LongForm(path) +
         "\", which type, ren and del take";
}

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
