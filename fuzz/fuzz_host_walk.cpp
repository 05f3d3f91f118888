// A careless host on a hostile tree: SetFolder with a fuzzed path in every form (absolute,
// relative, verbatim, POSIX, with dots, spaces and separators), then a fuzzed sequence of
// listing, cloning, releasing, opening, reading and seeking, with what the host interfaces
// promise checked after every step (fuzz/HostWalk.cpp). The tree (made once per process) holds links to an
// ancestor, to the root and to "." twice, a dangling and a self link, a named pipe, a socket,
// names with trailing dots and spaces, device names and forbidden characters; every file
// holds its own name, so a read of another file's bytes is seen.
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>
#include "hdd/CHarddiskObject.h"
#include "platform/Win32.h"
#include "fuzz/HostWalk.h"
#include "plugin/CHDDFileSystemDriver.h"

namespace {

std::string g_base;       // the fixture's folder, removed at exit
std::string g_tree;       // POSIX path of the tree's root
std::u16string g_inside;  // the start of the full path of every root inside the fixture
std::u16string g_relative;  // the tree's root relative to the working directory

void MakeFile(const std::string& path, const std::string& content) {
  FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) abort();
  std::fwrite(content.data(), 1, content.size(), file);
  std::fclose(file);
}

void MakeTree() {
  char base[] = "/tmp/vexa-fuzz-walk-XXXXXX";
  if (mkdtemp(base) == nullptr) abort();
  g_base = base;
  std::atexit([] {
    std::error_code ignored;
    std::filesystem::remove_all(g_base, ignored);
  });
  g_tree = std::string(base) + "/tree";
  const std::string outside = std::string(base) + "/outside";
  mkdir(g_tree.c_str(), 0755);
  mkdir(outside.c_str(), 0755);
  MakeFile(outside + "/far", "far");
  for (const char* name : {"name", "name.", "b ", "...", "nul", "con.txt", "a:b", "q?", "x*"})
    MakeFile(g_tree + "/" + name, name);
  for (const char* folder : {"/d", "/d/e", "/d.", "/sib"}) mkdir((g_tree + folder).c_str(), 0755);
  MakeFile(g_tree + "/d/e/deep", "deep");
  MakeFile(g_tree + "/d./dot", "dot");
  MakeFile(g_tree + "/sib/s", "s");
  symlink("..", (g_tree + "/d/e/up").c_str());
  symlink("../..", (g_tree + "/d/e/root").c_str());
  symlink(".", (g_tree + "/d/here").c_str());
  symlink(".", (g_tree + "/d/again").c_str());
  symlink("../sib", (g_tree + "/d/tosib").c_str());
  symlink(outside.c_str(), (g_tree + "/out").c_str());
  symlink("nowhere", (g_tree + "/dangling").c_str());
  symlink("self", (g_tree + "/self").c_str());
  mkfifo((g_tree + "/fifo").c_str(), 0644);
  const int sock = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::string sockPath = g_tree + "/sock";
  std::strncpy(address.sun_path, sockPath.c_str(), sizeof address.sun_path - 1);
  if (sock >= 0) bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof address);
  // The relative form climbs from the working directory (which libFuzzer's own relative
  // paths need unchanged) to the file system's root and down to the tree.
  char current[4096];
  if (getcwd(current, sizeof current) == nullptr) abort();
  for (const char* c = current; *c != 0; ++c)
    if (*c == '/' && c[1] != 0) g_relative += u"..\\";
  for (const char c : g_tree.substr(1)) g_relative += c == '/' ? u'\\' : static_cast<char16_t>(c);
  g_inside = u"\\\\?\\Z:";
  for (const char* c = base; *c != 0; ++c) g_inside += *c == '/' ? u'\\' : static_cast<char16_t>(*c);
}

std::u16string TreeAsWin32() {
  std::u16string win = u"Z:";
  for (const char c : g_tree) win += c == '/' ? u'\\' : static_cast<char16_t>(c);
  return win;
}

// True when a root's full path lies in the fixture: a mount of a folder outside it (the
// system's root, say) would walk and read whatever the machine holds.
bool InsideFixture(IVexaFileSystemEntry* root) {
  const std::u16string full(dynamic_cast<CHarddiskObject&>(*root).GetFullPath());
  return full.compare(0, g_inside.size(), g_inside) == 0 &&
         (full.size() == g_inside.size() || full[g_inside.size()] == u'\\');
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const WalkFixture fixture = [] {
    MakeTree();
    WalkFixture made;
    made.win32Tree = TreeAsWin32();
    made.posixTree.assign(g_tree.begin(), g_tree.end());
    made.relativeTree = g_relative;
    made.inside = [](IVexaFileSystemEntry* root, const std::u16string&) { return InsideFixture(root); };
    return made;
  }();
  WalkOnce(new CHDDFileSystemDriver, fixture, data, size);
  return 0;
}
