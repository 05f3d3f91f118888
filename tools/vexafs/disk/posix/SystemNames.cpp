// Names natively: the plug-in's Win32 layer carries every POSIX name byte for byte in
// UTF-16 (see conversions/NameMapping.h); the tool uses the same mapping in reverse so
// that it shows, compares and creates the disk's own names.
#include "tools/vexafs/disk/SystemNames.h"

#include <algorithm>
#include "conversions/CaseFolding.h"
#include "conversions/NameMapping.h"

namespace vexafs::os {

namespace conversions = vexa::conversions;

const char* const kDriveOrStreamMarks = "";

std::string HardToOpenNote(const std::string&, const std::string&) { return std::string(); }

void AppendDiskName(std::string& out, const wchar16* pluginName) {
  if (pluginName == nullptr) return;
  size_t length = 0;
  bool ascii = true;
  for (; pluginName[length] != 0; ++length) ascii = ascii && static_cast<uint16_t>(pluginName[length]) < 0x80;
  // An ASCII name is the same bytes either way: the mapping changes nothing in ASCII but turns
  // down the characters Win32 forbids, and those are then read as plain UTF-16, as ASCII.
  if (ascii) {
    conversions::AppendUtf8(out, pluginName);
    return;
  }
  const std::u16string_view wide(reinterpret_cast<const char16_t*>(pluginName), length);
  // One buffer per thread for the conversion, so that a name costs no allocation of its own.
  thread_local std::string bytes;
  // A plug-in that does not use the layer's mapping (a ':' as it is, a lone surrogate) is
  // read as plain UTF-16.
  if (conversions::WideNameToPosix(wide, bytes))
    out += bytes;
  else
    conversions::AppendUtf8(out, pluginName);
}

bool SameName(const std::string& typed, const std::string& name) { return typed == name; }

namespace {

// A name that ends in a dot or a space loses them in a Win32 path unless the path is in the
// long form (\\?\Z:\...), which names exactly what it says.
bool NeedsLongForm(const std::string& path) {
  for (size_t i = 0; i < path.size(); ++i)
    if ((path[i] == '.' || path[i] == ' ') && (i + 1 == path.size() || path[i + 1] == '/')) return true;
  return false;
}

}  // namespace

std::string CaseKey(const std::string& name) {
  std::u16string wide = conversions::PosixNameToWide(name);
  for (char16_t& unit : wide) unit = conversions::UpperCaseUnit(unit);
  return std::string(reinterpret_cast<const char*>(wide.data()), wide.size() * sizeof(char16_t));
}

conversions::WideText PluginPath(const std::string& diskPath) {
  if (diskPath.empty() || diskPath[0] != '/' || !NeedsLongForm(diskPath)) {
    const std::u16string wide = conversions::PosixNameToWide(diskPath);
    return conversions::WideText(wide.begin(), wide.end());
  }
  std::u16string wide = u"\\\\?\\Z:";
  for (size_t start = 1; start <= diskPath.size();) {
    const size_t end = std::min(diskPath.find('/', start), diskPath.size());
    wide += u'\\';
    wide += conversions::PosixNameToWide(std::string_view(diskPath).substr(start, end - start));
    start = end + 1;
  }
  return conversions::WideText(wide.begin(), wide.end());
}

}  // namespace vexafs::os
