#pragma once
// The subcommands (image: image/ImageCommand.h). Each returns the process exit status: 0
// success, 1 failure or (validate) differences found; usage errors (2) are caught by the
// command-line parser before.

#include <string>

namespace vexafs::commands {

struct CommonOptions {
  std::string plugin;  // the plug-in file to load
  bool json = false;   // machine-readable output
};

int RunInfo(const CommonOptions& options);
int RunList(const CommonOptions& options, const std::string& folder, const std::string& path);
int RunTree(const CommonOptions& options, const std::string& folder);
int RunCat(const CommonOptions& options, const std::string& folder, const std::string& path);
int RunExtract(const CommonOptions& options, const std::string& folder, const std::string& destination);
int RunValidate(const CommonOptions& options, const std::string& folder, const std::string& manifest);

}  // namespace vexafs::commands
