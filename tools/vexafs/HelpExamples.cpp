/*
 * Looks up help text in a table picked at compile time by _WIN32. The table and the manifest hint
 * sit in the same branch, so both speak of the same system's tools. The strings are plain data;
 * nothing here runs them.
 */
#include "tools/vexafs/HelpExamples.h"

#include <cstring>

namespace vexafs {
namespace {

struct Example {
  const char* command;
  // May span several lines. HelpExample indents only the first, so later lines carry their own two
  // spaces, as the Windows validate text does.
  const char* text;
};

#ifdef _WIN32
// Both branches must define kExamples and kManifestCheck, since the functions below use them
// without a platform check.
const Example kExamples[] = {
    {"info", "vexafs.exe info"},
    {"ls", "vexafs.exe ls \"C:\\Users\\me\\Music\" Albums\\2026"},
    {"tree", "vexafs.exe tree --json \"C:\\Users\\me\\Music\" > C:\\Temp\\music.json"},
    {"cat", "vexafs.exe cat \"C:\\Users\\me\\Music\" notes.txt | more"},
    {"extract", "vexafs.exe extract \"C:\\Users\\me\\Music\" D:\\Music"},
    {"validate",
     "vexafs.exe validate --sha256 C:\\Temp\\music.sha256 \"C:\\Users\\me\\Music\"\n"
     "  then, in PowerShell in that folder, each line's sum against\n"
     "  (Get-FileHash -Algorithm SHA256 -LiteralPath FILE).Hash, or certutil -hashfile FILE SHA256"},
    {"image", "vexafs image ~/Music music.iso   (the Linux build; this one cannot write images)"},
};
const char kManifestCheck[] =
    "write a manifest of SHA-256 sums (check it in FOLDER with Get-FileHash or certutil -hashfile)";
#else
const Example kExamples[] = {
    {"info", "vexafs info"},
    {"ls", "vexafs ls ~/Music Albums/2026"},
    {"tree", "vexafs tree --json ~/Music > music.json"},
    {"cat", "vexafs cat ~/Music notes.txt | less"},
    {"extract", "vexafs extract ~/Music /media/stick/Music"},
    {"validate", "vexafs validate --sha256 ~/music.sha256 ~/Music && cd ~/Music && sha256sum -c ~/music.sha256"},
    {"image", "vexafs image --volume-id MUSIC ~/Music music.iso && bsdtar -tvf music.iso"},
};
const char kManifestCheck[] = "write a manifest that `sha256sum -c` accepts (run in FOLDER)";
#endif

}  // namespace

// Returns at the first match, so a second entry for the same command would never show. The result
// has no newline at its end.
std::string HelpExample(const std::string& command) {
  for (const Example& example : kExamples)
    if (command == example.command) return std::string("Example:\n  ") + example.text;
  return std::string();
}

const char* ManifestCheckHint() { return kManifestCheck; }

}  // namespace vexafs
