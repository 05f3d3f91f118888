// vexafs: drives the plug-in exactly as a host does. For now: "info".
#include <cstdio>
#include <string>
#include "tools/vexafs/PluginLibrary.h"

namespace {

std::string Utf8(const wchar16* text) {
  std::string out;
  for (; text != nullptr && *text != 0; ++text) {
    const auto c = static_cast<uint32_t>(static_cast<uint16_t>(*text));
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += static_cast<char>(0xE0 | (c >> 12));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

std::string DefaultPluginPath(const char* argv0) {
  std::string self = argv0;
  const size_t slash = self.find_last_of("/\\");
  const std::string folder = slash == std::string::npos ? std::string(".") : self.substr(0, slash);
  return folder + "/" + vexa::host::PluginFileName();
}

}  // namespace

int main(int argc, char** argv) {
  std::string plugin = DefaultPluginPath(argv[0]);
  std::string command;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--plugin" && i + 1 < argc) plugin = argv[++i];
    else if (command.empty()) command = arg;
  }
  if (command != "info") {
    std::fprintf(stderr, "usage: vexafs [--plugin PATH] info\n");
    return 2;
  }
  vexa::host::PluginLibrary library;
  if (!library.Load(plugin)) {
    std::fprintf(stderr, "vexafs: %s: %s\n", plugin.c_str(), library.error().c_str());
    return 1;
  }
  std::printf("plugin:            %s\n", library.path().c_str());
  std::printf("name:              %s\n", Utf8(library.GetPluginName()).c_str());
  std::printf("type:              %s\n", Utf8(library.GetPluginType()).c_str());
  const int32_t version = library.GetVersion();
  std::printf("version:           %d.%d (0x%X)\n", version >> 16, version & 0xFFFF, version);
  std::printf("interface version: %d\n", library.GetInterfaceVersion());
  return 0;
}
