#include "tools/vexafs/host/PluginLibrary.h"

#include "tools/vexafs/host/LibraryHeaders.h"

#if defined(_WIN32)
#include <windows.h>
#include "tools/vexafs/disk/windows/SystemCalls.h"
#else
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstring>
#endif

namespace vexafs::host {

namespace {

#if defined(_WIN32)
using vexafs::os::SystemMessage;
using vexafs::os::Wide;

// The file is opened as a file, never looked up on the library search path, and its own
// folder is searched first for the libraries it needs.
std::wstring FullPath(const std::string& path) {
  const std::wstring wide = Wide(path);
  // The first call returns the room needed with the terminator, the second the length without it,
  // so resize drops the extra character: for C:\a.dll they give 9 and 8. If the first call fails,
  // the path is used as typed.
  const DWORD n = GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
  if (n == 0) return wide;
  std::wstring full(n, L'\0');
  full.resize(GetFullPathNameW(wide.c_str(), n, &full[0], nullptr));
  return full;
}

// Empty when the file at path is a regular file whose headers describe a loadable library.
std::string FileProblem(const std::string& path) {
  HANDLE file = CreateFileW(FullPath(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return "cannot open: " + SystemMessage(GetLastError());
  std::string problem;
  LARGE_INTEGER size;
  // Pipes and consoles can be opened by name too; the type check turns them away before a size is
  // asked for.
  if (GetFileType(file) != FILE_TYPE_DISK || !GetFileSizeEx(file, &size)) {
    problem = "not a regular file";
  } else {
    // The OVERLAPPED structure carries the read position, split into two 32-bit halves, so no
    // separate seek is needed. A read that returns fewer bytes than asked counts as failed.
    const auto readAt = [file](uint64_t offset, void* data, size_t count) {
      OVERLAPPED at = {};
      at.Offset = static_cast<DWORD>(offset);
      at.OffsetHigh = static_cast<DWORD>(offset >> 32);
      DWORD got = 0;
      return ReadFile(file, data, static_cast<DWORD>(count), &got, &at) && got == count;
    };
    problem = LibraryHeaderProblem(static_cast<uint64_t>(size.QuadPart), readAt);
    if (!problem.empty()) problem = "not a loadable library: " + problem;
  }
  CloseHandle(file);
  return problem;
}

void* OpenModule(const std::string& path, std::string& error) {
  // The altered search path is defined for absolute paths, hence FullPath; it makes the loader
  // look for dependencies in the plug-in's folder.
  HMODULE module = LoadLibraryExW(FullPath(path).c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
  if (module != nullptr) return reinterpret_cast<void*>(module);
  const DWORD code = GetLastError();
  // Windows gives this same code when the file itself exists but one of its dependencies does not,
  // so the message names both cases.
  error = code == ERROR_MOD_NOT_FOUND ? "cannot load: the plug-in or a library it needs was not found (error 126)"
                                      : "cannot load: " + SystemMessage(code);
  return nullptr;
}
void* Symbol(void* module, const char* name) {
  return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(module), name));
}
void CloseModule(void* module) { FreeLibrary(static_cast<HMODULE>(module)); }
#else
// A name without a slash is a file in the current folder, never a library-search-path lookup.
std::string FilePath(const std::string& path) { return path.find('/') == std::string::npos ? "./" + path : path; }

std::string FileProblem(const std::string& path) {
  // Non-blocking, so that a FIFO is refused instead of waited on.
  const int fd = open(FilePath(path).c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return std::string("cannot open: ") + std::strerror(errno);
  std::string problem;
  struct stat info;
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    problem = "not a regular file";
  } else {
    // pread takes the offset with each call and leaves the descriptor's position alone; a short
    // read fails, as the header check needs whole structures.
    const auto readAt = [fd](uint64_t offset, void* data, size_t count) {
      return pread(fd, data, count, static_cast<off_t>(offset)) == static_cast<ssize_t>(count);
    };
    problem = LibraryHeaderProblem(static_cast<uint64_t>(info.st_size), readAt);
    if (!problem.empty()) problem = "not a loadable library: " + problem;
  }
  close(fd);
  return problem;
}

void* OpenModule(const std::string& path, std::string& error) {
  // RTLD_NOW binds all undefined functions at once, so an unresolved one fails here with a message
  // instead of ending the process at its first call. RTLD_LOCAL keeps the plug-in's symbols from
  // resolving those of libraries loaded later.
  void* module = dlopen(FilePath(path).c_str(), RTLD_NOW | RTLD_LOCAL);
  if (module == nullptr) error = dlerror();
  return module;
}
void* Symbol(void* module, const char* name) { return dlsym(module, name); }
void CloseModule(void* module) { dlclose(module); }
#endif

// Fn is deduced from the pointer being filled, so the cast takes the type declared in
// PluginLibrary; nothing checks that the export really has that signature.
template <class Fn>
bool Resolve(void* module, const char* name, Fn& out, std::string& error) {
  out = reinterpret_cast<Fn>(Symbol(module, name));
  if (out == nullptr) error = std::string("missing export ") + name;
  return out != nullptr;
}

}  // namespace

PluginLibrary::~PluginLibrary() {
  // Unloading leaves the function pointers and objects made by the plug-in dangling, so they must
  // be gone by now unless KeepLoaded was called.
  if (m_module != nullptr && !m_keepLoaded) CloseModule(m_module);
}

bool PluginLibrary::Load(const std::string& path) {
  // Stored before any check, so path() names the file after a failed load as well.
  m_path = path;
  m_error = FileProblem(path);
  if (!m_error.empty()) return false;
  m_module = OpenModule(path, m_error);
  if (m_module == nullptr) return false;
  // The chain stops at the first missing export, which m_error then names; later pointers are not
  // assigned. The module stays in m_module after such a failure, and the destructor deals with it.
  return Resolve(m_module, "VEXA_PLUGIN_GetVersion", GetVersion, m_error) &&
         Resolve(m_module, "VEXA_PLUGIN_GetInterfaceVersion", GetInterfaceVersion, m_error) &&
         Resolve(m_module, "VEXA_PLUGIN_SetInterfaceVersion", SetInterfaceVersion, m_error) &&
         Resolve(m_module, "VEXA_PLUGIN_GetPluginType", GetPluginType, m_error) &&
         Resolve(m_module, "VEXA_PLUGIN_GetPluginName", GetPluginName, m_error) &&
         Resolve(m_module, "VEXA_PLUGIN_SetVendorInformations", SetVendorInformations, m_error) &&
         Resolve(m_module, "VexaFileSystemDriver_Create", CreateDriver, m_error);
}

const char* PluginFileName() {
#if defined(_WIN32)
  return "vexafs_hdd.dll";
#else
  return "vexafs_hdd.so";
#endif
}

}  // namespace vexafs::host
