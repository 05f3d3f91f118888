#include "tools/vexafs/host/PluginLibrary.h"

#if defined(_WIN32)
#include <windows.h>
#else
#include <dlfcn.h>
#endif

namespace vexa::host {

namespace {

#if defined(_WIN32)
std::wstring Widen(const std::string& utf8) {
  const int n = MultiByteToWideChar(CP_UTF8, 0, utf8.c_str(), -1, nullptr, 0);
  std::wstring out(n > 0 ? static_cast<size_t>(n) : 0u, L'\0');
  if (n > 0) MultiByteToWideChar(CP_UTF8, 0, utf8.c_str(), -1, &out[0], n);
  if (!out.empty()) out.pop_back();
  return out;
}

void* OpenModule(const std::string& path, std::string& error) {
  HMODULE module = LoadLibraryW(Widen(path).c_str());
  if (module == nullptr) error = "cannot load (Windows error " + std::to_string(GetLastError()) + ")";
  return reinterpret_cast<void*>(module);
}
void* Symbol(void* module, const char* name) {
  return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(module), name));
}
void CloseModule(void* module) { FreeLibrary(static_cast<HMODULE>(module)); }
#else
void* OpenModule(const std::string& path, std::string& error) {
  void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (module == nullptr) error = dlerror();
  return module;
}
void* Symbol(void* module, const char* name) { return dlsym(module, name); }
void CloseModule(void* module) { dlclose(module); }
#endif

template <class Fn>
bool Resolve(void* module, const char* name, Fn& out, std::string& error) {
  out = reinterpret_cast<Fn>(Symbol(module, name));
  if (out == nullptr) error = std::string("missing export ") + name;
  return out != nullptr;
}

}  // namespace

PluginLibrary::~PluginLibrary() {
  if (m_module != nullptr && !m_keepLoaded) CloseModule(m_module);
}

bool PluginLibrary::Load(const std::string& path) {
  m_path = path;
  m_module = OpenModule(path, m_error);
  if (m_module == nullptr) return false;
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

}  // namespace vexa::host
