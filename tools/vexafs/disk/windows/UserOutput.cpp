#include "tools/vexafs/disk/UserOutput.h"

#include "tools/vexafs/disk/windows/SystemCalls.h"

namespace vexafs::os {

bool OpenUserOutput(const std::string& given, UserOutput& output, std::string& error) {
  // Device names ("NUL", "CON", "\\.\...") are opened as given; a path with a drive verbatim.
  HANDLE file = CreateFileW(EntryPath(given).c_str(), GENERIC_WRITE,
                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  output.handle = -1;
  if (file == INVALID_HANDLE_VALUE) {
    if (GetLastError() != ERROR_FILE_NOT_FOUND) {
      error = Reason(given);
      return false;
    }
    output.path = given;  // made new; a missing folder is reported then
    return true;
  }
  if (GetFileType(file) != FILE_TYPE_DISK) {
    output.path = given;
    output.handle = reinterpret_cast<intptr_t>(file);
    return true;
  }
  // A link followed to the file it leads to, named as the user names files ("C:\...").
  std::wstring real = RealPath(file);
  CloseHandle(file);
  if (real.compare(0, 4, L"\\\\?\\") == 0 && real.size() > 6 && real[5] == L':') real.erase(0, 4);
  output.path = real.empty() ? given : Narrow(real.c_str());
  return true;
}

bool IsStandardOutput(intptr_t handle) {
  // The same file is the same volume and file index; pipes and consoles have none to compare.
  BY_HANDLE_FILE_INFORMATION output = {}, standard = {};
  return GetFileInformationByHandle(reinterpret_cast<HANDLE>(handle), &output) &&
         GetFileInformationByHandle(GetStdHandle(STD_OUTPUT_HANDLE), &standard) &&
         output.dwVolumeSerialNumber == standard.dwVolumeSerialNumber &&
         output.nFileIndexHigh == standard.nFileIndexHigh && output.nFileIndexLow == standard.nFileIndexLow;
}

void SplitPath(const std::string& path, std::string& folder, std::string& name) {
  const size_t slash = path.find_last_of("\\/");
  // A drive's root keeps its separator (C:\ and \\?\C:\ stay whole).
  folder = slash == std::string::npos ? "." : path.substr(0, slash > 0 && path[slash - 1] == ':' ? slash + 1 : slash);
  name = slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace vexafs::os
