// vexafs: loads the plug-in by file and drives it exactly as a disc-authoring host does.
#include <exception>
#include <string>
#include <vector>
#include <sstream>
#include <CLI/CLI.hpp>
#include "tools/vexafs/commands/CommandSupport.h"
#include "tools/vexafs/commands/Commands.h"
#include "tools/vexafs/commands/Interruption.h"
#include "tools/vexafs/disk/OsAccess.h"
#include "tools/vexafs/HelpExamples.h"
#include "tools/vexafs/host/PluginLibrary.h"
#include "tools/vexafs/image/ImageCommand.h"
#include "tools/vexafs/output/EscapedText.h"
#include "tools/vexafs/output/StandardStreams.h"
#include "VexaVersion.h"

namespace vexafs {
namespace {

// Returned both for an unknown command and for a line the parser rejects. The footers built from
// kUsageAndInterrupt, and the one of the image command, spell this number out in text, so they
// have to change along with it.
constexpr int kUsageError = 2;

using commands::CommonOptions;

// The plug-in beside the program (a build folder, a Windows install), else where the native
// install puts it.
std::string DefaultPlugin() {
  // Only the existence of the two candidates is tested, not whether they load. When neither is
  // there the result is still the path beside the program, so the caller gets a non-empty default
  // that --help can show.
  const std::string folder = os::ExecutableFolder();
  const std::string beside = os::Join(folder, host::PluginFileName());
  if (os::KindOf(beside) != os::Kind::Missing) return beside;
  const std::string installed = os::AbsolutePath(
      os::Join(folder, std::string(VEXA_PLUGIN_FROM_TOOL) + "/" + host::PluginFileName()));
  return os::KindOf(installed) != os::Kind::Missing ? installed : beside;
}

// The exit statuses every command shares; the rest of each footer says what 0 and 1 mean.
const char* const kUsageAndInterrupt = ", 2 usage error, 130 interrupted.";

// ExitStatus("success", "failure") gives "Exit status: 0 success, 1 failure, 2 usage error, 130
// interrupted." The full stop comes from the shared ending, so text added behind it starts with a
// space and a new sentence, as the footer of extract does.
std::string ExitStatus(const std::string& success, const std::string& failure) {
  return "Exit status: 0 " + success + ", 1 " + failure + kUsageAndInterrupt;
}

// An output path or a name the user must give: an empty one is a usage error rather than a
// file named "" or a silent default.
CLI::Validator NotEmpty(const std::string& what) {
  // CLI11 takes an empty string from a validator as acceptance and any other text as the error
  // message. The lambda holds its own copy of what, because it runs during parsing, long after
  // this call has returned.
  return CLI::Validator(
      [what](const std::string& value) { return value.empty() ? what + " is empty" : std::string(); }, "");
}

// The first argument after the program's own --plugin options: the command's name, or an
// option; empty when there is none.
std::string FirstArgument(const std::vector<std::string>& arguments) {
  // Index 0 is the program itself. For "vexafs --plugin x.so ls" the loop steps over the option
  // and its value and returns "ls"; a --plugin with nothing behind it ends the loop and gives the
  // empty string.
  for (size_t i = 1; i < arguments.size(); ++i) {
    if (arguments[i] == "--plugin") {
      ++i;
      continue;
    }
    // rfind with position 0 is a prefix test: "--plugin=x.so" is skipped as one argument, while
    // any other option is returned and left to the caller to judge.
    if (arguments[i].rfind("--plugin=", 0) != 0) return arguments[i];
  }
  return std::string();
}

// A command line that names no known command: the commands there are, instead of the
// parser's "A subcommand is required".
bool RefuseUnknownCommand(const CLI::App& app, const std::vector<std::string>& arguments) {
  // Runs before the parser sees the line. True means the message has been printed and the caller
  // has only to return the usage status; false says only that the parser may go on, not that the
  // line is valid.
  const std::string name = FirstArgument(arguments);
  // An option in its place (--help, a misspelt option) is the parser's to answer.
  if (!name.empty() && name[0] == '-') return false;
  std::string known;
  // With a filter, get_subcommands goes through the declared commands; without one it would return
  // only those already parsed, and nothing has been parsed yet. The list in the message thus
  // follows the declarations in Run by itself.
  for (const CLI::App* command : app.get_subcommands([](const CLI::App*) { return true; })) {
    if (command->get_name() == name) return false;
    known += known.empty() ? "" : ", ";
    known += command->get_name();
  }
  const std::string problem = name.empty() ? "a command is required" : "unknown command '" + output::Shown(name) + "'";
  output::Print(output::Stream::Error, "vexafs: %s; the commands are %s (vexafs --help tells more)\n", problem.c_str(),
                known.c_str());
  return true;
}

// Each command gets a --plugin of its own, bound to the same options.plugin as the program's, so
// the option is accepted before and after the command's name. capture_default_str copies the value
// held at this moment into the help, so options.plugin must be set before the first call.
CLI::App* AddCommand(CLI::App& app, const char* name, const char* description, CommonOptions& options) {
  CLI::App* command = app.add_subcommand(name, description);
  command->add_option("--plugin", options.plugin, "the plug-in file to load")->capture_default_str();
  return command;
}

// Added only to the commands that call this; elsewhere --json is an unknown option and so a usage
// error.
void AddJson(CLI::App* command, CommonOptions& options) {
  command->add_flag("--json", options.json, "JSON output: one object per entry");
}

// The command line parsed and the command run; its exit status.
int Run(int argc, char** argv) {
  os::PrepareLocalZone();
  CommonOptions options;
  options.plugin = DefaultPlugin();

  CLI::App app("Shows, reads, extracts and validates a folder through the hard-disk plug-in, "
               "loaded as a disc-authoring host loads it.", "vexafs");
  // Exactly one command per run. The shared variables below and the chain of parsed() tests at the
  // end rely on it.
  app.require_subcommand(1);
  app.allow_windows_style_options(false);  // "/tmp" is a path, not an option
  app.add_option("--plugin", options.plugin, "the plug-in file to load")->capture_default_str();
  app.set_version_flag("--version", "vexafs " VEXA_VERSION_TEXT);
  app.footer(ExitStatus("success", "failure (validate: differences found; image: incomplete)"));

  // Several commands bind their arguments to the same variables, which works because only one
  // command is parsed per run. The options keep references to them, so they must live until
  // parsing is over. A path or manifest that was not given stays empty.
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
  // An empty manifest is how RunValidate is told that --sha256 was left out. Refusing an empty
  // value here keeps `--sha256 ""` from silently passing for a run without the check.
  validate->add_option("--sha256", manifest, ManifestCheckHint())->check(NotEmpty("the manifest's path"));
  AddJson(validate, options);
  validate->footer(ExitStatus("all agree", "differences found or an entry left unchecked"));

  // This string and the command pointer named image below share their names with namespaces.
  // output::Print and image::RunImage still compile, since a name before :: is looked up among
  // namespaces and types only, not variables.
  std::string output;
  image::ImageOptions imageOptions;
  const char* const imageDescription =
      "writes an ISO 9660 image (Rock Ridge, Joliet) of the tree as the host sees it"
#ifdef _WIN32
      " (the Linux build only: this build cannot write images)"
#endif
      ;
  CLI::App* image = AddCommand(app, "image", imageDescription, options);
  image->add_option("FOLDER", folder, "the folder to mount")->required();
  image->add_option("OUT", output, "the image file to write (replaced when complete)")
      ->required()
      ->check(NotEmpty("the image's path"));
  image->add_option("--volume-id", imageOptions.volumeId, "the volume name (default: the folder's name)")
      ->check(NotEmpty("the volume name (leave --volume-id out for the folder's name)"));
  image->add_flag("--no-joliet", imageOptions.withoutJoliet, "leave out the Joliet tree for Windows readers");
  image->add_flag("--no-rock-ridge", imageOptions.withoutRockRidge, "leave out the Rock Ridge names and times");
  image->add_flag("--md5", imageOptions.md5,
                  "record MD5 checksums of the session and of each file (xorriso -check_md5 verifies them)");
  image->add_flag("--disk-modes", imageOptions.diskModes,
                  "Rock Ridge permission bits from the disk (default: the host's view, 0644 files, 0755 folders)");
  // Written out rather than built by ExitStatus, because status 2 has a second meaning here: a
  // build that cannot write images.
  image->footer("Exit status: 0 complete image, 1 incomplete or not written, 2 usage error or a build "
                "that cannot write images, 130 interrupted (nothing written under OUT).");

  info->footer(ExitStatus("success", "the plug-in cannot be loaded"));
  ls->footer(ExitStatus("success", "failure"));
  tree->footer(ExitStatus("success", "failure"));
  cat->footer(ExitStatus("the whole file written", "failure"));
  extract->footer(ExitStatus("every entry copied", "an entry not copied or a failure") +
                  " An interrupted extract leaves no partial file under its name. The host's entries carry"
                  " no permissions or attributes: the copies get the default mode and no hidden, system or"
                  " read-only attribute.");

  // Has to follow every footer call above: footer() replaces the text, so an example added earlier
  // would be lost. A new command needs a place in this list and a branch in the dispatch below.
  for (CLI::App* command : {info, ls, tree, cat, extract, validate, image})
    command->footer(command->get_footer() + "\n\n" + HelpExample(command->get_name()));

  std::vector<std::string> arguments = os::Arguments(argc, argv);
#ifdef _WIN32
  // "/?" asks for help in every Windows console program.
  for (std::string& argument : arguments)
    if (argument == "/?") argument = "--help";
#endif
  if (RefuseUnknownCommand(app, arguments)) return kUsageError;
  // The pointers borrow the text of arguments, so those strings must not be changed or destroyed
  // before parse returns. Rewriting "/?" therefore comes first, as an assignment may move a
  // string's characters.
  std::vector<char*> pointers;
  for (const std::string& argument : arguments) pointers.push_back(const_cast<char*>(argument.c_str()));
  try {
    app.parse(static_cast<int>(pointers.size()), pointers.data());
  } catch (const CLI::ParseError& error) {
    // Help and the version through the tool's own streams, like every line.
    if (error.get_exit_code() == 0) {
      // CLI11 reports --help and --version by throwing too, with exit code 0. app.exit writes the
      // text into the two string streams, which are then passed on to the tool's own output.
      std::ostringstream out, err;
      app.exit(error, out, err);
      output::Write(output::Stream::Output, out.str());
      output::Write(output::Stream::Error, err.str());
      return 0;
    }
    // A usage error as every message of the tool, with where to read how it is used.
    std::string command = FirstArgument(arguments);
    // Keeps the word only if it names a command: "vexafs ls" without its FOLDER points to "vexafs
    // ls --help", while a misspelt option in first place is cleared and the hint becomes "vexafs
    // --help".
    const auto commands = app.get_subcommands([&command](const CLI::App* c) { return c->get_name() == command; });
    if (commands.empty()) command.clear();
    output::Print(output::Stream::Error, "vexafs: %s (vexafs %s--help tells more)\n",
                  output::ShownMessage(error.what()).c_str(), command.empty() ? "" : (command + " ").c_str());
    return kUsageError;
  }

  // Parsing has its own try block above so that the two kinds of failure keep their statuses: 2
  // for a wrong command line, 1 for an exception thrown while a command runs.
  try {
    if (info->parsed()) return commands::RunInfo(options);
    if (ls->parsed()) return commands::RunList(options, folder, path);
    if (tree->parsed()) return commands::RunTree(options, folder);
    if (cat->parsed()) return commands::RunCat(options, folder, path);
    if (extract->parsed()) return commands::RunExtract(options, folder, destination);
    if (validate->parsed()) return commands::RunValidate(options, folder, manifest);
    if (image->parsed()) return image::RunImage(options, folder, output, imageOptions);
  } catch (const std::exception& error) {
    output::Print(output::Stream::Error, "vexafs: %s\n", error.what());
    return 1;
  }
  // A successful parse means that one of the commands was given, so this is reached only if a
  // command is declared above without a branch here.
  return kUsageError;
}

}  // namespace
}  // namespace vexafs

int main(int argc, char** argv) {
  // Streams and interruption handling are set up before Run, which may already print while it
  // checks the command line.
  vexafs::os::PrepareStandardStreams();
  vexafs::commands::WatchForInterruption();
  // Evaluated from the inside out: the status from Run passes through FinishCommand and then
  // FinishStandardOutput, so either can still replace it before it becomes the exit status.
  return vexafs::commands::FinishStandardOutput(vexafs::commands::FinishCommand(vexafs::Run(argc, argv)));
}
