// vexafs: loads the plug-in by file and drives it exactly as a disc-authoring host does.
#include <cstdio>
#include <exception>
#include <CLI/CLI.hpp>
#include "tools/vexafs/commands/CommandSupport.h"
#include "tools/vexafs/commands/Commands.h"
#include "tools/vexafs/commands/Interruption.h"
#include "tools/vexafs/disk/OsAccess.h"
#include "tools/vexafs/host/PluginLibrary.h"

namespace {

constexpr int kUsageError = 2;

using vexa::host::CommonOptions;

CLI::App* AddCommand(CLI::App& app, const char* name, const char* description, CommonOptions& options) {
  CLI::App* command = app.add_subcommand(name, description);
  command->add_option("--plugin", options.plugin, "the plug-in file to load")->capture_default_str();
  return command;
}

void AddJson(CLI::App* command, CommonOptions& options) {
  command->add_flag("--json", options.json, "JSON output: one object per entry");
}

// The command line parsed and the command run; its exit status.
int Run(int argc, char** argv) {
  vexa::host::os::PrepareLocalZone();
  CommonOptions options;
  options.plugin = vexa::host::os::Join(vexa::host::os::ExecutableFolder(), vexa::host::PluginFileName());

  CLI::App app("Shows, reads, extracts and validates a folder through the hard-disk plug-in, "
               "loaded as a disc-authoring host loads it.", "vexafs");
  app.require_subcommand(1);
  app.allow_windows_style_options(false);  // "/tmp" is a path, not an option
  app.add_option("--plugin", options.plugin, "the plug-in file to load")->capture_default_str();
  app.footer("Exit status: 0 success, 1 failure or differences found, 2 usage error.");

  std::string folder, path, destination, manifest;
  CLI::App* info = AddCommand(app, "info", "where the plug-in was loaded from and its identity", options);

  CLI::App* ls = AddCommand(app, "ls", "the entries of a folder (or one file) as the host sees them", options);
  ls->add_option("FOLDER", folder, "the folder to mount")->required();
  ls->add_option("PATH", path, "a folder or file below FOLDER (default: its root)");
  AddJson(ls, options);

  CLI::App* tree = AddCommand(app, "tree", "the whole tree, with counts of folders and files and the total size", options);
  tree->add_option("FOLDER", folder, "the folder to mount")->required();
  AddJson(tree, options);

  CLI::App* cat = AddCommand(app, "cat", "a file's content through a plug-in file handle, to standard output", options);
  cat->add_option("FOLDER", folder, "the folder to mount")->required();
  cat->add_option("PATH", path, "the file below FOLDER")->required();

  CLI::App* extract = AddCommand(app, "extract", "copies the whole tree through the plug-in into DEST", options);
  extract->add_option("FOLDER", folder, "the folder to mount")->required();
  extract->add_option("DEST", destination, "the folder to copy into (made if missing)")->required();

  CLI::App* validate = AddCommand(app, "validate", "compares what the plug-in shows with the disk", options);
  validate->add_option("FOLDER", folder, "the folder to mount")->required();
  validate->add_option("--sha256", manifest, "write a manifest that `sha256sum -c` accepts (run in FOLDER)");
  AddJson(validate, options);
  validate->footer("Exit status: 0 all agree, 1 differences found, 2 usage error.");

  std::string output;
  vexa::host::ImageOptions imageOptions;
  CLI::App* image = AddCommand(app, "image", "writes an ISO 9660 image (Rock Ridge, Joliet) of the tree as the host sees it", options);
  image->add_option("FOLDER", folder, "the folder to mount")->required();
  image->add_option("OUT", output, "the image file to write (replaced when complete)")->required();
  image->add_option("--volume-id", imageOptions.volumeId, "the volume name (default: the folder's name)");
  image->add_flag("--no-joliet", imageOptions.withoutJoliet, "leave out the Joliet tree for Windows readers");
  image->add_flag("--no-rock-ridge", imageOptions.withoutRockRidge, "leave out the Rock Ridge names and times");
  image->footer("Exit status: 0 complete image, 1 incomplete or not written, 2 usage error or a build "
                "that cannot write images, 130 interrupted.");

  const std::vector<std::string> arguments = vexa::host::os::Arguments(argc, argv);
  std::vector<char*> pointers;
  for (const std::string& argument : arguments) pointers.push_back(const_cast<char*>(argument.c_str()));
  try {
    app.parse(static_cast<int>(pointers.size()), pointers.data());
  } catch (const CLI::ParseError& error) {
    const int code = app.exit(error);
    return code == 0 ? 0 : kUsageError;
  }

  try {
    if (info->parsed()) return vexa::host::RunInfo(options);
    if (ls->parsed()) return vexa::host::RunList(options, folder, path);
    if (tree->parsed()) return vexa::host::RunTree(options, folder);
    if (cat->parsed()) return vexa::host::RunCat(options, folder, path);
    if (extract->parsed()) return vexa::host::RunExtract(options, folder, destination);
    if (validate->parsed()) return vexa::host::RunValidate(options, folder, manifest);
    if (image->parsed()) return vexa::host::RunImage(options, folder, output, imageOptions);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "vexafs: %s\n", error.what());
    return 1;
  }
  return kUsageError;
}

}  // namespace

int main(int argc, char** argv) {
  vexa::host::os::PrepareStandardStreams();
  vexa::host::WatchForInterruption();
  return vexa::host::FinishStandardOutput(Run(argc, argv));
}
