#pragma once
// The subcommands. Each returns the process exit status: 0 success, 1 failure or (validate)
// differences found; usage errors (2) are caught by the command-line parser before.

#include <string>

namespace vexa::host {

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

struct ImageOptions {
  std::string volumeId;  // empty: the folder's name
  bool withoutJoliet = false;
  bool withoutRockRidge = false;
  bool md5 = false;        // record MD5 checksums of the session and of each file
  bool diskModes = false;  // permission bits from the disk instead of the host's view
};
// 0 complete image, 1 incomplete or not written, 2 usage or a build that cannot write
// images, 130 interrupted (nothing under the output's name).
int RunImage(const CommonOptions& options, const std::string& folder, const std::string& output,
             const ImageOptions& image);

}  // namespace vexa::host
